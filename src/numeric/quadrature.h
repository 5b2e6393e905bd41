// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "numeric/fresh_function.h"

namespace velunis {

// The measure over one step between two points of a curve whose values are
// known: the area under it (trapezoids) or its length (chords). The step
// is halved, on fresh evaluations, wherever its estimate disagrees with the
// estimates of its two halves, until they agree; the result carries a bound
// of how far it may be from the true measure.

enum class PieceRule { Area, Length };

struct CurvePoint {
    float x = 0;
    float y = 0;
};

enum class StepEnd {
    Done,           // value and bound hold the measure of the step
    NoValue,        // a point of the step has no value: `at`
    NoConvergence,  // the halves never agree (a pole between the points): near `at`
};

struct StepMeasure {
    StepEnd end = StepEnd::Done;
    double value = 0;
    double bound = 0;
    float at = 0;
};

// `tolerance` is the disagreement allowed per unit of x.
StepMeasure MeasureStep(const FreshValues& f, PieceRule rule, CurvePoint from, CurvePoint to, double tolerance);

// What the single-precision rounding of a typed limit `end` can move the
// measure by: half its last place times the value there (area), or times
// the slope of the chord to its neighbouring point (length).
double LimitRounding(PieceRule rule, CurvePoint end, CurvePoint neighbour);

// The disagreement per unit of x the studies allow.
constexpr double kStepTolerance = 1e-6;

// A total and its bound as they build up over the steps of a sweep.
struct BoundedTotal {
    double total = 0;
    double bound = 0;
    void Add(const StepMeasure& step) {
        total += step.value;
        bound += step.bound;
    }
};

// The bound below which a total's digits on the screen are right by
// themselves: a tenth of the half unit of its last digit. The measures
// are made this tight where they can be.
double NegligibleBound(float total);

}  // namespace velunis
