// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace velunis {

// The rounding of every value a study shows: four decimals up to 3, one
// decimal fewer for each tenfold magnitude above, whole numbers up to 30000
// and larger values as they are. Halves go to the even neighbour.
float RoundForDisplay(float value);

// The display rounding of a result known to within `bound`: RoundForDisplay
// when that moves it by a quarter of the bound at most, otherwise the value
// rounded to the decimal place that keeps it within a quarter of the bound
// (narrow axes need more than four decimals).
float RoundForDisplayWithin(float value, float bound);

// Half a unit of the last digit RoundForDisplay keeps of `value`: four
// decimals up to 3, one fewer for each tenfold up to 30000, and seven
// significant digits beyond.
double DisplayHalfUnit(float value);

// A value known to lie in [mid - radius, mid + radius], as the digits that
// are right: its display rounding with no bound when every value of the
// enclosure is within half a unit of its last digit; otherwise the middle
// rounded to the decimal place of a one-digit bound that covers the
// enclosure and that rounding, and the bound. A bound wider than the value
// leaves 0 and the bound.
struct EnclosedDigits {
    float value = 0;
    float bound = 0;  // 0: the digits of `value` are right as shown
};
EnclosedDigits DigitsOfEnclosure(double mid, double radius);

// An error bound as it is shown: the display rounding when that is not
// smaller than the bound, otherwise the bound rounded up to four significant
// digits, so a bound is never shown smaller than it is (nor as 0 unless 0).
float BoundForDisplay(float bound);

}  // namespace velunis
