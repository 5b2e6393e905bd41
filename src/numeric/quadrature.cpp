// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/quadrature.h"

#include "expr/round_for_display.h"

namespace velunis {

namespace {

// Digits are right by themselves when the bound is below this share of
// their last half unit.
constexpr double kNegligibleShare = 10;

}  // namespace

double NegligibleBound(float total) { return DisplayHalfUnit(total) / kNegligibleShare; }

}  // namespace velunis
