// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/refine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>


namespace velunis {

namespace {

// Bisections end at neighbouring floats (about 280 halvings from the widest
// bracket of floats); the counts only guard the loops.
constexpr int kMaxBisections = 400;
constexpr int kMaxCentreBisections = 200;
// A sign change's rounding that makes up more than a hundredth of the values
// the search started from says nothing about a zero (near a jump it can be huge).
constexpr double kRoundingShare = 100.0;
// Across a root the spread at least halves over four halvings (it shrinks
// sixteen times near a simple root); across a jump or a pole it does not.
constexpr size_t kHalvingsBack = 4;
constexpr double kRootShrink = 0.5;
// The symmetric difference that centres a peak spans a sixteenth of the
// bracket: wide enough to rise above rounding, narrow enough to stay on the top.
constexpr float kCentreSpacing = 16;
// Near a double root |h| at the float grid is as small as four times its own
// variation over the last bracket.
constexpr double kDoubleRootSpread = 4;
// Two one-sided limits this close are one, even when both bounds are zero.
constexpr double kNegligibleGap = 1e-30;

bool SameSign(float a, float b) { return (a > 0) == (b > 0); }

float Middle(float a, float b) { return 0.5f * a + 0.5f * b; }

}  // namespace

SignChange RefineSignChange(const FreshFunction& h, float a, float b) {
    Evaluated ea = h.At(a);
    Evaluated eb = h.At(b);
    SignChange out{false, b, a, b};
    if (!ea.defined || !eb.defined) return out;
    if (ea.y == 0) return {true, a, a, a};
    if (eb.y == 0) return {true, b, b, b};
    if (SameSign(ea.y, eb.y)) return out;
    // The spread |h(b) - h(a)| at every halving: it shrinks with the bracket
    // around a root, and stays or grows across a jump or a pole.
    std::vector<double> spread{std::fabs(static_cast<double>(eb.y) - ea.y)};
    const double scale = std::max(std::fabs(ea.y), std::fabs(eb.y)) / kRoundingShare;
    for (int i = 0; i < kMaxBisections; ++i) {
        const float m = Middle(a, b);
        if (!(m > a && m < b)) break;
        const Evaluated em = h.At(m);
        if (!em.defined) return {false, m, m, m, true};
        if (em.y == 0 || (ZeroAtPrecision(em) && em.error <= scale)) return {true, m, m, m};
        if (SameSign(em.y, ea.y)) {
            a = m;
            ea = em;
        } else {
            b = m;
            eb = em;
        }
        spread.push_back(std::fabs(static_cast<double>(eb.y) - ea.y));
    }
    const double last = spread.back();
    const double earlier = spread[spread.size() > kHalvingsBack ? spread.size() - 1 - kHalvingsBack : 0];
    const double noise = std::min(2.0 * (static_cast<double>(ea.error) + eb.error), scale);
    out.root = last <= earlier * kRootShrink + noise;
    out.x = std::fabs(ea.y) <= std::fabs(eb.y) ? a : b;
    out.lo = a;
    out.hi = b;
    return out;
}

SignChange RefineStep(const FreshFunction& h, float a, float b) {
    Evaluated ea = h.At(a);
    Evaluated eb = h.At(b);
    if (!ea.defined || !eb.defined) return {false, b, a, b};
    for (int i = 0; i < kMaxBisections; ++i) {
        const float m = Middle(a, b);
        if (!(m > a && m < b)) break;
        const Evaluated em = h.At(m);
        if (!em.defined) return {false, m, m, m, true};
        const double left = std::fabs(static_cast<double>(em.y) - ea.y);
        const double right = std::fabs(static_cast<double>(eb.y) - em.y);
        if (left >= right) {
            b = m;
            eb = em;
        } else {
            a = m;
            ea = em;
        }
    }
    return {false, Middle(a, b), a, b};
}

namespace {

// The golden section: each step keeps this share of the bracket.
constexpr float kGolden = 0.618034f;
// Each step shrinks the bracket by kGolden; the search ends at neighbouring
// floats well before this many (the count only guards the loop).
constexpr int kMaxGoldenSteps = 300;

// Golden-section search for the largest sign * h on [a, b]. Gives the best
// point seen and the final bracket; false when h has no value on the way.
struct Search {
    float x = 0;
    Evaluated at;
    float lo = 0, hi = 0;
    bool gap = false;  // the search met a point without value: x
};

bool GoldenSearch(const FreshFunction& h, float a, float b, float sign, Search& out) {
    float lo = a, hi = b;
    float x1 = hi - kGolden * (hi - lo);
    float x2 = lo + kGolden * (hi - lo);
    Evaluated e1 = h.At(x1);
    Evaluated e2 = h.At(x2);
    auto gap = [&](float x) {
        out.x = x;
        out.lo = out.hi = x;
        out.gap = true;
        return true;
    };
    if (!e1.defined) return gap(x1);
    if (!e2.defined) return gap(x2);
    out = {x1, e1, lo, hi, false};
    auto keep = [&](float x, const Evaluated& e) {
        if (sign * e.y > sign * out.at.y) {
            out.x = x;
            out.at = e;
        }
    };
    keep(x2, e2);
    for (int i = 0; i < kMaxGoldenSteps && x1 < x2 && lo < x1 && x2 < hi; ++i) {
        if (sign * e1.y >= sign * e2.y) {
            hi = x2;
            x2 = x1;
            e2 = e1;
            x1 = hi - kGolden * (hi - lo);
            e1 = h.At(x1);
            if (!e1.defined) return gap(x1);
            keep(x1, e1);
        } else {
            lo = x1;
            x1 = x2;
            e1 = e2;
            x2 = lo + kGolden * (hi - lo);
            e2 = h.At(x2);
            if (!e2.defined) return gap(x2);
            keep(x2, e2);
        }
    }
    out.lo = lo;
    out.hi = hi;
    return true;
}

// Near a smooth top h is flat to the last float digit over a range of x,
// so the search may end anywhere in it. The sign change of the symmetric
// difference h(x + e) - h(x - e) finds the middle of the top; it is taken
// unless h is lower there (a kink between asymmetric slopes).
float CentreOfPeak(const FreshFunction& h, const Search& s, float a, float b, float sign, float e) {
    auto slope = [&](float x, float& out) {
        const Evaluated l = h.At(x - e), r = h.At(x + e);
        if (!l.defined || !r.defined) return false;
        out = sign * (r.y - l.y);
        return true;
    };
    float sa = 0, sb = 0;
    if (!slope(a, sa) || !slope(b, sb) || !(sa > 0 && sb < 0)) return s.x;
    for (int i = 0; i < kMaxCentreBisections; ++i) {
        const float m = Middle(a, b);
        if (!(m > a && m < b)) break;
        float sm = 0;
        if (!slope(m, sm)) return s.x;
        if (sm > 0) {
            a = m;
        } else if (sm < 0) {
            b = m;
        } else {
            a = b = m;
        }
    }
    const float centre = Middle(a, b);
    const Evaluated at = h.At(centre);
    if (!at.defined) return s.x;
    return sign * at.y >= sign * s.at.y - 2 * (at.error + s.at.error) ? centre : s.x;
}

}  // namespace

std::optional<float> TouchingZero(const FreshFunction& h, float a, float b) {
    const Evaluated ea = h.At(a);
    if (!ea.defined) return std::nullopt;
    // The peak of -|h| is the smallest |h|: search on the sign of h at a.
    const float sign = ea.y > 0 ? -1.0f : 1.0f;
    Search s;
    if (!GoldenSearch(h, a, b, sign, s) || s.gap) return std::nullopt;
    // A dip through zero between the samples: its two roots lie within one
    // sample step of its lowest point, which stands for both.
    if (!SameSign(s.at.y, ea.y) && s.at.y != 0) return s.x;
    const float centre = CentreOfPeak(h, s, a, b, sign, (b - a) / kCentreSpacing);
    if (centre != s.x) {
        const Evaluated at = h.At(centre);
        if (at.defined && (at.y == 0 || SameSign(at.y, ea.y))) {
            s.x = centre;
            s.at = at;
        }
    }
    if (s.at.y == 0 || ZeroAtPrecision(s.at)) return s.x;
    // Near a double root |h| grows like the square of the distance, so at the
    // float grid it is as small as its own variation over the last bracket.
    const Evaluated lo = h.At(s.lo);
    const Evaluated hi = h.At(s.hi);
    if (!lo.defined || !hi.defined) return std::nullopt;
    const double least = std::fabs(static_cast<double>(s.at.y));
    const double spread = std::max(std::fabs(static_cast<double>(lo.y)), std::fabs(static_cast<double>(hi.y))) - least;
    if (least <= kDoubleRootSpread * spread + 2.0 * s.at.error) return s.x;
    return std::nullopt;
}

std::optional<float> ZeroNear(const FreshFunction& h, const ZeroSamples& s) {
    if (s.w == 0) return s.xw;
    if ((s.p > 0 && s.w < 0) || (s.p < 0 && s.w > 0)) {
        const SignChange r = RefineSignChange(h, s.xp, s.xw);
        return r.root ? std::optional<float>(r.x) : std::nullopt;
    }
    if (!s.next || s.p == 0 || s.n == 0 || !SameSign(s.w, s.p) || !SameSign(s.w, s.n)) return std::nullopt;
    if (!(std::fabs(s.w) < std::fabs(s.p) && std::fabs(s.w) <= std::fabs(s.n))) return std::nullopt;
    return TouchingZero(h, s.xp, s.xn);
}

namespace {

bool Infinite(const OneSide& s) { return s.kind == Approach::PlusInfinity || s.kind == Approach::MinusInfinity; }

}  // namespace

PointClass ClassifyPoint(const FreshFunction& h, float left, float right, float start, bool inclusive) {
    PointClass out;
    out.left = OneSidedLimit(h, left, -1, start, inclusive);
    out.right = OneSidedLimit(h, right, 1, start, inclusive);
    const OneSide& l = out.left;
    const OneSide& r = out.right;
    if (Infinite(l) || Infinite(r)) {
        out.kind = PointKind::Pole;
        return out;
    }
    if (l.kind == Approach::Oscillates || r.kind == Approach::Oscillates ||
        (l.kind == Approach::Undefined && r.kind == Approach::Undefined)) {
        out.kind = PointKind::Oscillation;
        return out;
    }
    if (l.kind == Approach::Finite && r.kind == Approach::Finite) {
        const double gap = std::fabs(static_cast<double>(l.value) - r.value);
        if (gap > 2 * (static_cast<double>(l.error) + r.error) + kNegligibleGap) {
            out.kind = PointKind::Jump;
            return out;
        }
        out.limit = Middle(l.value, r.value);
        out.limit_error = static_cast<float>(gap / 2 + std::max(l.error, r.error));
    } else {
        const OneSide& only = l.kind == Approach::Finite ? l : r;
        out.limit = only.value;
        out.limit_error = only.error;
    }
    // Where the point has a value of its own, the sides were taken up to it.
    const bool defined = inclusive && h.At(left).defined && h.At(right).defined;
    out.kind = defined ? PointKind::Continuous : PointKind::Removable;
    return out;
}

std::optional<Peak> RefinePeak(const FreshFunction& h, float a, float b, bool maximum, float start) {
    Search s;
    const float sign = maximum ? 1.0f : -1.0f;
    if (!GoldenSearch(h, a, b, sign, s)) return std::nullopt;
    if (!s.gap) {
        s.x = CentreOfPeak(h, s, a, b, sign, (b - a) / kCentreSpacing);
        s.at = h.At(s.x);
    }
    return Peak{s.x, s.at.y, s.lo, s.hi, ClassifyPoint(h, s.x, s.x, start, !s.gap)};
}

std::optional<float> RefineConcavityChange(const FreshFunction& h, float a, float b, float e) {
    double noise = 0;
    auto second = [&](float x, float& out) {
        const Evaluated l = h.At(x - e), m = h.At(x), r = h.At(x + e);
        if (!l.defined || !m.defined || !r.defined) return false;
        out = static_cast<float>(static_cast<double>(l.y) - 2.0 * m.y + r.y);
        noise = static_cast<double>(l.error) + 2.0 * m.error + r.error;
        return true;
    };
    float sa = 0, sb = 0;
    if (!second(a, sa)) return std::nullopt;
    // A change of concavity that rounding alone could make is none (the
    // samples of a nearly straight curve turn both ways by chance).
    if (std::fabs(sa) <= 2 * noise) return std::nullopt;
    if (!second(b, sb) || std::fabs(sb) <= 2 * noise) return std::nullopt;
    if (sa == 0) return a;
    if (sb == 0) return b;
    if (SameSign(sa, sb)) return Middle(a, b);
    for (int i = 0; i < kMaxCentreBisections; ++i) {
        const float m = Middle(a, b);
        if (!(m > a && m < b)) break;
        float sm = 0;
        if (!second(m, sm)) return std::nullopt;
        if (sm == 0) return m;
        if (SameSign(sm, sa)) {
            a = m;
        } else {
            b = m;
        }
    }
    return Middle(a, b);
}

}  // namespace velunis
