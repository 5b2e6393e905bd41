// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <vector>

#include "expr/interval.h"
#include "numeric/fresh_function.h"

namespace velunis {

// The integral of h, the length of its graph or the area between two
// curves (the integral of |f - g|), between given break points, as a sum
// of enclosures over an adaptive partition: every piece's measure is an
// interval that certainly holds it, so the total's interval is a proof.
// The widest pieces are halved first, until the total is as tight as the
// screen's digits need or the evaluations run out; then what is left wide
// stays in the bound.
//
// A piece's measure: its width times the enclosure of h over it, narrowed
// by the midpoint rule with its error term from h'' (or h') over the
// piece; for a length, between the chord and the chord over the cosine of
// half the turn of the tangents where the piece bends one way.

enum class MeasureKind { Integral, Length, Between };

struct EnclosedMeasure {
    enum class End {
        Done,      // `steps` and `total` hold the measure
        NoValue,   // h has no value near `at`
        Diverges,  // h grows without bound near `at` and so does the integral
    };
    End end = End::Done;
    double at = 0;
    // The measure of each step between two break points, and their sum; on
    // an End other than Done, only the steps before the one with `at`.
    std::vector<Interval> steps;
    Interval total;
    int evaluations = 0;
    bool capped = false;  // the evaluations ran out before the total was tight
};

// What a measure may cost: evaluations times the steps of h's programs,
// about 150 ms headless (an evaluation over an interval with both
// derivatives costs some 0.2 microseconds a step), so 200,000 evaluations
// of a short formula and fewer of a long one.
constexpr long kMeasureStepCap = 800000;
constexpr int kMeasureEvaluationsAtLeast = 4000;

// The evaluations h may take within kMeasureStepCap.
int MeasureEvaluationCap(const FreshFunction& h);

// `breaks` rise; the measure runs from the first to the last. A cap of 0
// is MeasureEvaluationCap(h). The pieces are halved until the total's
// width is at most `tight_width`, or with 0 until the total's own digits
// are right (NegligibleBound of it): a caller that shows every partial
// sum asks for what its smallest one needs.
EnclosedMeasure MeasureEnclosed(const FreshFunction& h, MeasureKind kind, const std::vector<double>& breaks,
                                int evaluation_cap = 0, double tight_width = 0);

}  // namespace velunis
