// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/quadrature.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "expr/round_for_display.h"
#include "platform/checked_math.h"

namespace velunis {

namespace {

// A step is halved this many times before its parts are judged. A part
// that small whose halves still disagree is kept, with the disagreement in
// the bound, when that is below a thousandth of the part (the rounding of
// a function that single precision computes coarsely); otherwise it is
// halved on, down to single precision itself. What is left there of an
// integrable singularity (1/sqrt|x|) is tiny; of a pole (1/x and worse),
// as large as the part: the integral does not exist.
constexpr int kJudgedDepth = 12;
constexpr double kKeptDisagreement = 1e-3;
constexpr int kMaxEvaluations = 20000;
// Rounding of the single-precision values, relative to a piece: the halves
// cannot agree better, and the bound carries it.
constexpr double kValueRounding = 1e-6;
// Digits are right by themselves when the bound is below this share of
// their last half unit.
constexpr double kNegligibleShare = 10;

double Piece(PieceRule rule, CurvePoint a, CurvePoint b) {
    const double w = static_cast<double>(b.x) - a.x;
    if (rule == PieceRule::Area) return 0.5 * (static_cast<double>(a.y) + b.y) * w;
    return std::hypot(w, static_cast<double>(b.y) - a.y);
}

// The piece over a..b from its two halves, with the first error term of
// the halving taken away (the trapezoids become Simpson's rule).
double Estimate(PieceRule rule, CurvePoint a, CurvePoint m, CurvePoint b) {
    const double one = Piece(rule, a, b);
    const double two = Piece(rule, a, m) + Piece(rule, m, b);
    return two + (two - one) / 3;
}

struct Refinement {
    const FreshValues& f;
    PieceRule rule;
    double tolerance;
    int evaluations = 0;
    StepMeasure result;

    // False when a..b has no single-precision number inside.
    static bool Splits(CurvePoint a, CurvePoint b) {
        const float x = a.x + (b.x - a.x) * 0.5f;
        return x > a.x && x < b.x;
    }

    bool Midpoint(CurvePoint a, CurvePoint b, CurvePoint& m) {
        const float x = a.x + (b.x - a.x) * 0.5f;
        if (++evaluations > kMaxEvaluations) {
            result.end = StepEnd::NoConvergence;
            result.at = x;
            return false;
        }
        float y = 0;
        if (!f(x, y)) {
            result.end = StepEnd::NoValue;
            result.at = x;
            return false;
        }
        m = {x, y};
        return true;
    }

    // a, m, b with the estimate `whole` over a..b from them.
    bool Refine(CurvePoint a, CurvePoint m, CurvePoint b, double whole, int depth) {
        if (!Splits(a, m) || !Splits(m, b)) {
            // As fine as single precision goes: what the points give, with
            // the whole halving difference as its bound, unless that is a pole's.
            const double left_over = std::fabs(whole - Piece(rule, a, b));
            if (left_over > kKeptDisagreement * (1 + std::fabs(whole))) {
                result.end = StepEnd::NoConvergence;
                result.at = m.x;
                return false;
            }
            result.value += whole;
            result.bound += left_over + kValueRounding * std::fabs(whole);
            return true;
        }
        CurvePoint q1, q3;
        if (!Midpoint(a, m, q1) || !Midpoint(m, b, q3)) return false;
        const double left = Estimate(rule, a, q1, m);
        const double right = Estimate(rule, m, q3, b);
        const double halves = left + right;
        const double disagreement = std::fabs(halves - whole);
        const double rounding = kValueRounding * (std::fabs(left) + std::fabs(right));
        const double allowed = std::max(tolerance * (static_cast<double>(b.x) - a.x), rounding);
        const bool judged = depth >= kJudgedDepth;
        if (disagreement <= allowed ||
            (judged && disagreement <= kKeptDisagreement * (1 + std::fabs(left) + std::fabs(right)))) {
            result.value += halves + (halves - whole) / 15;
            result.bound += disagreement + rounding;
            return true;
        }
        return Refine(a, q1, m, left, depth + 1) && Refine(m, q3, b, right, depth + 1);
    }
};

}  // namespace

double NegligibleBound(float total) { return DisplayHalfUnit(total) / kNegligibleShare; }

StepMeasure MeasureStep(const FreshValues& f, PieceRule rule, CurvePoint from, CurvePoint to, double tolerance) {
    Refinement r{f, rule, tolerance, 0, StepMeasure{}};
    if (!(to.x > from.x)) return r.result;
    if (!Refinement::Splits(from, to)) {
        r.result.value = Piece(rule, from, to);
        r.result.bound = std::fabs(r.result.value);
        return r.result;
    }
    CurvePoint m;
    if (!r.Midpoint(from, to, m)) return r.result;
    if (!r.Refine(from, m, to, Estimate(rule, from, m, to), 0)) {
        r.result.value = 0;
        r.result.bound = 0;
    }
    return r.result;
}

double LimitRounding(PieceRule rule, CurvePoint end, CurvePoint neighbour) {
    const double x = std::fabs(static_cast<double>(end.x));
    const double half_place = (static_cast<double>(std::nextafter(std::fabs(end.x), 2 * std::fabs(end.x) + 1)) - x) / 2;
    if (rule == PieceRule::Area) return half_place * std::fabs(static_cast<double>(end.y));
    const double run = static_cast<double>(neighbour.x) - end.x;
    if (run == 0) return half_place;
    return half_place * std::hypot(1.0, (static_cast<double>(neighbour.y) - end.y) / run);
}

}  // namespace velunis
