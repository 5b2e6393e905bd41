// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace velunis {

// What the measures between two points of a curve share: the points they
// run between, and how tight a total must be for its digits to be right.

struct CurvePoint {
    float x = 0;
    float y = 0;
};

// The bound below which a total's digits on the screen are right by
// themselves: a tenth of the half unit of its last digit. The measures
// are made this tight where they can be.
double NegligibleBound(float total);

}  // namespace velunis
