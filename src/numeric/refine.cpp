// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/refine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "expr/compiler.h"
#include "expr/function_table.h"
#include "expr/operations.h"
#include "expr/reduction.h"
#include "platform/checked_math.h"

namespace velunis {

namespace {

// Half a unit in the last place of single precision, relative.
constexpr double kUnitRoundoff = 1.0 / 16777216.0;
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// A value of the formula and a first-order bound on the error that the
// rounding of its literals and of every operation has put into it.
struct Bounded {
    float v = 0;
    double e = 0;
};

double Rounding(float r) { return std::fabs(static_cast<double>(r)) * kUnitRoundoff; }

// The reduction's value domain that carries the error bound along.
class BoundedArithmetic {
public:
    using Value = Bounded;

    explicit BoundedArithmetic(float x) : x_(x) {}

    Bounded Zero() { return {}; }
    // A literal with few binary digits (5, 0.5, 100) was typed exactly; any
    // other decimal was rounded to the nearest float.
    Bounded Literal(float v) {
        const double scaled = static_cast<double>(v) * 1024.0;
        return {v, scaled == std::nearbyint(scaled) ? 0.0 : Rounding(v)};
    }
    Bounded Variable() { return {x_, 0}; }
    Bounded Binary(TokenKind op, Bounded a, Bounded b) {
        float r = a.v;
        if (!ApplyOperator(op, a.v, b.v, r)) {
            faulted_ = true;
            return a;
        }
        const double av = std::fabs(static_cast<double>(a.v));
        const double bv = std::fabs(static_cast<double>(b.v));
        const double rv = std::fabs(static_cast<double>(r));
        double e = 0;
        switch (op) {
            case TokenKind::Plus:
            case TokenKind::Minus: e = a.e + b.e; break;
            case TokenKind::Times: e = av * b.e + bv * a.e + a.e * b.e; break;
            case TokenKind::Divide: e = bv > b.e ? (a.e + rv * b.e) / (bv - b.e) : kInfinite; break;
            default: {
                // a^b moves by b a^(b-1) per unit of a and by ln|a| a^b per unit of b.
                const double by_base = a.e == 0 ? 0
                                       : av > 0 ? bv * rv / av * a.e
                                                : std::pow(a.e, static_cast<double>(b.v));
                const double by_exponent = b.e == 0 || av == 0 ? 0 : std::fabs(std::log(av)) * rv * b.e;
                e = by_base + by_exponent;
            }
        }
        return {r, e + Rounding(r)};
    }
    Bounded Function(FunctionCode f, Bounded old, Bounded a) {
        float r = old.v;
        if (!ApplyFunction(f, a.v, r)) {
            faulted_ = true;
            return old;
        }
        const double moved = a.e == 0 ? 0 : FunctionSlope(f, a.v, r) * a.e;
        return {r, moved + Rounding(r)};
    }

    bool faulted() const { return faulted_; }

private:
    float x_;
    bool faulted_ = false;
};

bool Evaluate(const CompiledExpression& expr, float x, Bounded& out) {
    BoundedArithmetic arithmetic(x);
    Reduction<BoundedArithmetic> reduction(expr, arithmetic);
    return reduction.Run(out) && !arithmetic.faulted();
}

bool SameSign(float a, float b) { return (a > 0) == (b > 0); }

float Middle(float a, float b) { return 0.5f * a + 0.5f * b; }

}  // namespace

Probe::Probe(const std::string& f, const std::string& g, float offset) : has_g_(!g.empty()), offset_(offset) {
    float status = 0;
    std::string scratch = f;
    CompileExpression(f_, scratch, status);
    compiled_ = status == 0;
    if (has_g_) {
        scratch = g;
        CompileExpression(g_, scratch, status);
        compiled_ = compiled_ && status == 0;
    }
}

Evaluated Probe::At(float x) const {
    Evaluated out;
    if (!compiled_) return out;
    Bounded f;
    if (!Evaluate(f_, x, f)) return out;
    Bounded g;
    if (has_g_ && !Evaluate(g_, x, g)) return out;
    float y = f.v;
    if (has_g_ && !TrySub(y, g.v, y)) return out;
    if (offset_ != 0 && !TrySub(y, offset_, y)) return out;
    out.defined = true;
    out.y = y;
    const double e = f.e + g.e + 2 * Rounding(y) + Rounding(offset_);
    out.error = static_cast<float>(std::min(e, 1e38));
    return out;
}

bool ZeroAtPrecision(const Evaluated& e) { return e.defined && std::fabs(e.y) <= 2 * e.error; }

SignChange RefineSignChange(const Probe& h, float a, float b) {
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
    // Rounding that makes up more than a hundredth of the values the search
    // started from says nothing about a zero (near a jump it can be huge).
    const double scale = std::max(std::fabs(ea.y), std::fabs(eb.y)) / 100.0;
    for (int i = 0; i < 400; ++i) {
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
    const double earlier = spread[spread.size() >= 5 ? spread.size() - 5 : 0];
    const double noise = std::min(2.0 * (static_cast<double>(ea.error) + eb.error), scale);
    out.root = last <= earlier * 0.5 + noise;
    out.x = std::fabs(ea.y) <= std::fabs(eb.y) ? a : b;
    out.lo = a;
    out.hi = b;
    return out;
}

SignChange RefineStep(const Probe& h, float a, float b) {
    Evaluated ea = h.At(a);
    Evaluated eb = h.At(b);
    if (!ea.defined || !eb.defined) return {false, b, a, b};
    for (int i = 0; i < 400; ++i) {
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

constexpr float kGolden = 0.618034f;

// Golden-section search for the largest sign * h on [a, b]. Gives the best
// point seen and the final bracket; false when h has no value on the way.
struct Search {
    float x = 0;
    Evaluated at;
    float lo = 0, hi = 0;
    bool gap = false;  // the search met a point without value: x
};

bool GoldenSearch(const Probe& h, float a, float b, float sign, Search& out) {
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
    for (int i = 0; i < 300 && x1 < x2 && lo < x1 && x2 < hi; ++i) {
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
float CentreOfPeak(const Probe& h, const Search& s, float a, float b, float sign, float e) {
    auto slope = [&](float x, float& out) {
        const Evaluated l = h.At(x - e), r = h.At(x + e);
        if (!l.defined || !r.defined) return false;
        out = sign * (r.y - l.y);
        return true;
    };
    float sa = 0, sb = 0;
    if (!slope(a, sa) || !slope(b, sb) || !(sa > 0 && sb < 0)) return s.x;
    for (int i = 0; i < 200; ++i) {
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

std::optional<float> TouchingZero(const Probe& h, float a, float b) {
    const Evaluated ea = h.At(a);
    if (!ea.defined) return std::nullopt;
    // The peak of -|h| is the smallest |h|: search on the sign of h at a.
    const float sign = ea.y > 0 ? -1.0f : 1.0f;
    Search s;
    if (!GoldenSearch(h, a, b, sign, s) || s.gap) return std::nullopt;
    // A dip through zero between the samples: its two roots lie within one
    // sample step of its lowest point, which stands for both.
    if (!SameSign(s.at.y, ea.y) && s.at.y != 0) return s.x;
    const float centre = CentreOfPeak(h, s, a, b, sign, (b - a) / 16);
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
    if (least <= 4 * spread + 2.0 * s.at.error) return s.x;
    return std::nullopt;
}

std::optional<float> ZeroNear(const Probe& h, const ZeroSamples& s) {
    if (s.w == 0) return s.xw;
    if ((s.p > 0 && s.w < 0) || (s.p < 0 && s.w > 0)) {
        const SignChange r = RefineSignChange(h, s.xp, s.xw);
        return r.root ? std::optional<float>(r.x) : std::nullopt;
    }
    if (!s.next || s.p == 0 || s.n == 0 || !SameSign(s.w, s.p) || !SameSign(s.w, s.n)) return std::nullopt;
    if (!(std::fabs(s.w) < std::fabs(s.p) && std::fabs(s.w) <= std::fabs(s.n))) return std::nullopt;
    return TouchingZero(h, s.xp, s.xn);
}

OneSide OneSidedLimit(const Probe& h, float from, int side, float start, bool inclusive) {
    std::vector<double> values;
    std::vector<double> errors;
    std::vector<float> distances;
    double magnitude = 0;  // the largest |h| met so far
    float previous = std::numeric_limits<float>::quiet_NaN();
    bool lost = false;  // defined values, then none: an overflow on the way
    float d = start;
    for (int k = 0; k < 90 && d > 0; ++k, d *= 0.5f) {
        const float x = from + static_cast<float>(side) * d;
        if (x == from) break;
        if (x == previous) continue;
        previous = x;
        const Evaluated e = h.At(x);
        if (!e.defined) {
            if (!values.empty()) {
                lost = true;
                break;
            }
            continue;
        }
        // Closer in, rounding decides the value (SIN(1/X) near 0, or a
        // literal's rounding near a pole): what comes after tells nothing.
        if (e.error > 0.01 * std::max(std::fabs(static_cast<double>(e.y)), magnitude)) break;
        magnitude = std::max(magnitude, std::fabs(static_cast<double>(e.y)));
        values.push_back(e.y);
        errors.push_back(e.error);
        distances.push_back(d);
    }
    if (inclusive && !lost) {
        const Evaluated e = h.At(from);
        if (e.defined) {
            values.push_back(e.y);
            errors.push_back(e.error);
            distances.push_back(0);
        }
    }
    OneSide out;
    const size_t n = values.size();
    if (n == 0) return out;
    // Values that end in an overflow grew without bound.
    if (lost && std::fabs(values.back()) > 1e30) {
        out.kind = values.back() > 0 ? Approach::PlusInfinity : Approach::MinusInfinity;
        return out;
    }
    if (n == 1) return {Approach::Finite, static_cast<float>(values[0]), static_cast<float>(2 * errors[0])};
    // The steps between successive values, over the last few halvings, and
    // what rounding alone could make of each.
    const size_t tail = std::min<size_t>(10, n - 1);
    const size_t first = n - 1 - tail;
    std::vector<double> steps, slack;
    for (size_t i = first; i + 1 < n; ++i) {
        steps.push_back(values[i + 1] - values[i]);
        slack.push_back(2 * (errors[i] + errors[i + 1]) + std::fabs(values[i + 1]) * 2.4e-7);
    }
    auto all_steps = [&](auto test) {
        for (size_t i = 0; i < steps.size(); ++i) {
            if (!test(steps[i], slack[i])) return false;
        }
        return true;
    };
    // The limit from the value whose distance to its predecessor and
    // rounding together are least: closer in, rounding takes over.
    // `monotone`: the values move one way only, so they cannot oscillate.
    auto settled = [&](bool monotone) {
        size_t best = n - 1;
        double best_error = std::numeric_limits<double>::infinity();
        for (size_t i = 1; i < n; ++i) {
            // The steps left after i add up to this one times r / (1 - r),
            // r the ratio of the last two steps; two steps, since the floats
            // near `from` can make one step small by chance. Steps that hardly
            // shrink (1/LN(ABS(X)) creeping to 0) bound nothing that way: the
            // values may go on as far again as they came.
            const double step = std::fabs(values[i] - values[i - 1]);
            const double before = i >= 2 ? std::fabs(values[i - 1] - values[i - 2]) : 2 * step;
            const double ratio = before > 0 ? step / before : 0.5;
            const double r = std::min(ratio, 0.95);
            double e = (step + before) * std::max(1.0, r / (1 - r)) + 2 * errors[i];
            if (ratio >= 0.9) e = std::max(e, std::fabs(values[i] - values[0]) + 2 * errors[i]);
            if (e <= best_error) {
                best = i;
                best_error = e;
            }
        }
        const OneSide limit{Approach::Finite, static_cast<float>(values[best]), static_cast<float>(best_error)};
        // A limit known no better than the values range is none.
        if (!monotone && best_error > 0.25 * magnitude && best_error > 1e-30)
            return OneSide{Approach::Oscillates, 0, 0};
        // Two more values at distances that are no halvings must agree: a
        // run of halvings can fall into a pattern of an oscillation.
        for (const float f : {0.77f, 0.59f}) {
            const float x = from + static_cast<float>(side) * distances[best] * f;
            const Evaluated e = h.At(x);
            if (x == from || !e.defined) continue;
            if (std::fabs(static_cast<double>(e.y) - limit.value) > 2 * best_error + 2 * e.error) {
                return OneSide{Approach::Oscillates, 0, 0};
            }
        }
        return limit;
    };
    if (all_steps([](double step, double e) { return std::fabs(step) <= e; })) return settled(false);
    // Still moving one way with steps that do not shrink (a logarithm's stay
    // equal, a pole's grow): no bound.
    // Too few values to tell a trend (rounding took over at once) prove nothing.
    const bool trend = steps.size() >= 4;
    const bool rising = trend && all_steps([](double step, double e) { return step > e; });
    const bool falling = trend && all_steps([](double step, double e) { return step < -e; });
    // (and that have grown well beyond where they started: 1/LN(ABS(X)) also
    // creeps one way, towards 0).
    const bool grown = std::fabs(values.back()) >= 2 * std::fabs(values.front());
    if ((rising || falling) && grown && (lost || std::fabs(steps.back()) >= 0.7 * std::fabs(steps.front()))) {
        out.kind = rising ? Approach::PlusInfinity : Approach::MinusInfinity;
        return out;
    }
    if (lost) return out;                         // the values end before they settle
    if (rising || falling) return settled(true);  // one way, ever more slowly
    // Settling: the later values spread much less than the earlier ones.
    const size_t middle = first + (tail + 1) / 2;
    auto range = [&](size_t begin, size_t end) {
        const auto [lo, hi] = std::minmax_element(values.begin() + static_cast<std::ptrdiff_t>(begin),
                                                  values.begin() + static_cast<std::ptrdiff_t>(end));
        return *hi - *lo;
    };
    const double early = range(first, middle + 1);
    const double late = range(middle, n);
    const size_t late_from = std::min(middle - first, slack.size() - 1);
    const double late_slack = *std::max_element(slack.begin() + static_cast<std::ptrdiff_t>(late_from), slack.end());
    if (late <= 0.5 * early + late_slack) return settled(false);
    out.kind = Approach::Oscillates;
    return out;
}

namespace {

bool Infinite(const OneSide& s) { return s.kind == Approach::PlusInfinity || s.kind == Approach::MinusInfinity; }

}  // namespace

PointClass ClassifyPoint(const Probe& h, float left, float right, float start, bool inclusive) {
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
        if (gap > 2 * (static_cast<double>(l.error) + r.error) + 1e-30) {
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

std::optional<Peak> RefinePeak(const Probe& h, float a, float b, bool maximum, float start) {
    Search s;
    const float sign = maximum ? 1.0f : -1.0f;
    if (!GoldenSearch(h, a, b, sign, s)) return std::nullopt;
    if (!s.gap) {
        s.x = CentreOfPeak(h, s, a, b, sign, (b - a) / 16);
        s.at = h.At(s.x);
    }
    return Peak{s.x, s.at.y, s.lo, s.hi, ClassifyPoint(h, s.x, s.x, start, !s.gap)};
}

std::optional<float> RefineConcavityChange(const Probe& h, float a, float b, float e) {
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
    for (int i = 0; i < 200; ++i) {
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
