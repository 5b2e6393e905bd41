// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>

#include "numeric/fresh_function.h"
#include "numeric/one_sided_slope.h"

namespace velunis {

// The first (order 1) or second (order 2) derivative of h at x from its
// enclosure at the point: Finite with the middle of the enclosure when the
// derivative certainly exists there and its enclosure is narrow; None when
// it certainly exists on each side near x with two values that the
// enclosures keep apart (a kink of that derivative). nullopt when the
// enclosures cannot tell (an end of the domain, a vertical tangent): the
// one-sided quotients of one_sided_slope.h decide then.
std::optional<Slope> EnclosedSlopeAt(const FreshFunction& h, double x, double step, int order);

}  // namespace velunis
