// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <functional>
#include <string_view>

#include "core/velunis.h"
#include "numeric/enclosed_measure.h"
#include "numeric/fresh_function.h"
#include "numeric/quadrature.h"

namespace velunis {

// The sweep of a measure between two typed limits that the definite
// integral, the arc length and the area between two functions share: step
// by step from the lower limit over the sampled columns between the limits
// to the upper one, with the running total on the prompt row and, at the
// end, the bound that its enclosure proves beside it.

// What the sweep prints, where, and how it marks the graph.
struct SweepLine {
    std::string_view opening;        // written at row TextRows, column 1, before the first step
    int total_column = 0;            // where the running total is written
    int blanks = 0;                  // blanks written after the total
    std::string_view no_image;       // the tail after "x=" and a point without value
    bool rounds_no_image_x = false;  // whether that x is rounded for display first
    // Whether the bound goes beside the total only where the print menu
    // leaves it room (else the total is shown with fewer digits instead).
    bool bound_needs_room = false;
    // False when a sample of column k has no value (the sweep stops there).
    std::function<bool(int k)> sampled;
    // Draws column k's part of the measure once its value is known.
    std::function<void(int k)> mark;
};

// Sweeps the measure `kind` of h from `from` to `end` (from.x <= end.x,
// both with their values); f gives the values each column must have (the
// program's, as the samples were drawn). True when it reached `end`: the
// total and its bound are shown and AbortFlag is 0. False when it stopped
// at a point without value, a pole where the integral diverges or a total
// beyond single precision (message shown, AbortFlag 2), or the user pressed
// Esc (AbortFlag 1).
bool SweepMeasure(Velunis& v, const FreshValues& f, const FreshFunction& h, MeasureKind kind, CurvePoint from,
                  CurvePoint end, const SweepLine& line);

// The total of a measure whose running total was shown at `total_column`
// of the prompt row: when its enclosure leaves some of the digits shown
// uncertain, written again with the digits that are right and, beside it,
// "±" and the bound that covers it. When `needs_room` and the print menu
// would cover the bound (or the total itself), the total alone, with only
// the digits that are right without a bound and as many as fit before it
// (in exponent form where no plain number is short enough).
void PrintTotalBound(Velunis& v, Interval total, int total_column, bool needs_room);

// Writes at the cursor a value known to lie in `value`: the digits that
// are right and, when some of the usual ones are not, "±" and the bound
// beside them (with `needs_room`, only where the print menu leaves room).
void WriteEnclosed(Velunis& v, Interval value, bool needs_room);

}  // namespace velunis
