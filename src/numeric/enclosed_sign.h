// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "numeric/fresh_function.h"

namespace velunis {

// Whether h is certainly defined and continuous on [lo, hi] and its
// derivative of `order` (1: rise or fall, 2: concavity) has the sign of
// `sign` at every point of it, strictly: proved on enclosures over the
// range, halved where one cannot tell, for a bounded number of them. False
// where it fails or cannot be proved (a zero of that derivative, a kink, a
// break of the domain inside the range).
bool DerivativeSignProved(const FreshFunction& h, double lo, double hi, int order, int sign);

}  // namespace velunis
