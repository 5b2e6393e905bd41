// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/enclosed_measure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <queue>
#include <utility>

#include "expr/interval_functions.h"
#include "numeric/quadrature.h"

namespace velunis {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// A piece narrower than this many units of its last place, or than
// kNarrowest, is not halved again: its measure stays as it is. Below
// kNarrowest a pole's values would leave the doubles.
constexpr double kNarrowestPlaces = 4;
constexpr double kNarrowest = 0x1p-990;
// Beside a point where h has no bound, the shells [w 2^k, w 2^(k+1)] away
// from it tell a pole from an integrable peak: kShells of them, the
// innermost kJudgedShells judged. A pole's shells do not shrink inward
// (1/x gives equal ones, 1/x^2 growing ones); an integrable peak's shrink
// by a steady ratio, and its tail is taken as the geometric series of that
// ratio, the one part of a total that is an extrapolation, not a proof.
constexpr int kShells = 40;
constexpr int kJudgedShells = 8;
constexpr double kPoleRatio = 0.9;
constexpr double kPeakRatio = 0.8;

// h and h' at a break point, for the length's chords and tangents.
struct BreakPoint {
    Interval value = Interval::Whole();
    Interval slope = Interval::Whole();
    bool defined = false;
};

enum class PieceState { Settled, Unsettled, Undefined };

// What an enclosure proves for a measure, where values beyond single
// precision count as values: h defined on the whole piece, and h' (h'')
// there too and within its bounds.
bool Defined(const Enclosure& e) { return !e.value.IsEmpty() && !e.flags.maybe_undefined; }
bool SlopeHolds(const Enclosure& e) {
    return Defined(e) && !e.flags.maybe_jump && !e.flags.maybe_no_slope && e.first.IsBounded();
}
bool SecondHolds(const Enclosure& e) { return SlopeHolds(e) && !e.flags.maybe_no_second && e.second.IsBounded(); }

struct Piece {
    double a = 0;
    double b = 0;
    size_t step = 0;
    BreakPoint pa;
    BreakPoint pb;
    Interval measure = Interval::Whole();
    PieceState state = PieceState::Unsettled;
    bool alive = true;
    bool stuck = false;
    bool pole = false;

    double Width() const { return state == PieceState::Settled ? measure.hi - measure.lo : kInf; }
};

class Measurer {
public:
    Measurer(const FreshFunction& h, MeasureKind kind) : h_(h), kind_(kind) {}

    BreakPoint At(double x) {
        ++evaluations;
        const Enclosure e = h_.EncloseRaw(Interval::Point(x), EnclosureOrder::Slope);
        return {e.value, e.first, SlopeHolds(e)};
    }

    void Measure(Piece& p) {
        p.state = PieceState::Unsettled;
        p.measure = Interval::Whole();
        ++evaluations;
        const Interval x{p.a, p.b};
        const Enclosure e = h_.EncloseRaw(x, EnclosureOrder::Second);
        if (e.CertainlyUndefined()) {
            p.state = PieceState::Undefined;
            return;
        }
        // Values beyond single precision (1/x within 1e-38 of 0) count: the
        // measure is of the function itself, and such pieces are far too
        // small for the screen to show.
        if (e.flags.maybe_undefined || !e.value.IsBounded()) return;
        const Interval w = Interval::Point(p.b) - Interval::Point(p.a);
        Interval m;
        if (kind_ == MeasureKind::Length) {
            m = Length(e, p, w);
        } else {
            // h at the middle, and h over the piece narrowed by the mean
            // value form: what keeps a difference of nearly equal terms.
            Enclosure mid;
            const bool has_mid = SlopeHolds(e) && Defined(mid = AtMiddle(p));
            Enclosure narrowed = e;
            if (has_mid) {
                const Interval centred = mid.value + e.first * (x - Interval::Point(p.a / 2 + p.b / 2));
                const Interval both = Intersect(e.value, centred);
                if (!both.IsEmpty()) narrowed.value = both;
            }
            const Enclosure* at_middle = has_mid ? &mid : nullptr;
            const Interval& v = narrowed.value;
            if (kind_ == MeasureKind::Integral || v.lo > 0 || v.hi < 0) {
                m = Integral(narrowed, at_middle, w, kind_ == MeasureKind::Integral || v.lo > 0 ? 1 : -1);
            } else {
                m = AbsoluteIntegral(narrowed, at_middle, w);
            }
        }
        if (m.IsEmpty() || !m.IsBounded()) return;
        p.measure = m;
        p.state = PieceState::Settled;
    }

    int evaluations = 0;

private:
    Enclosure AtMiddle(const Piece& p) {
        ++evaluations;
        return h_.EncloseRaw(Interval::Point(p.a / 2 + p.b / 2), EnclosureOrder::Value);
    }

    // sign times the integral of h: w h(X), within w h(m) + h''(X) w^3/24
    // (the midpoint rule and its error) and within w h(m) +- width(h'(X))
    // w^2/8 (h - h(m) is h'(xi)(x - m)).
    static Interval Integral(const Enclosure& e, const Enclosure* mid, Interval w, double sign) {
        const Interval s = Interval::Point(sign);
        Interval m = s * e.value * w;
        if (mid == nullptr) return m;
        const Interval base = s * mid->value * w;
        const Interval w2 = Square(w);
        const double spread = (e.first.hi - e.first.lo) / 8;
        m = Intersect(m, base + Interval{-spread, spread} * w2);
        if (SecondHolds(e)) {
            bool unused = false;
            m = Intersect(m, base + s * e.second * Divide(w2 * w, Interval::Point(24), unused));
        }
        return m;
    }

    // The integral of |h| where h may change sign: w |h|(X), within
    // w (|h(m)| +- L w/4) for L the largest |h'|.
    static Interval AbsoluteIntegral(const Enclosure& e, const Enclosure* mid, Interval w) {
        const Interval m = Interval{0, e.value.Magnitude()} * w;
        if (mid == nullptr) return m;
        const Interval size{mid->value.Mignitude(), mid->value.Magnitude()};
        const Interval drift = Interval::Point(e.first.Magnitude()) * w * Interval{-0.25, 0.25};
        const Interval around = size + drift;
        return Intersect(m, Interval{std::max(0.0, around.lo), around.hi} * w);
    }

    // The length: w sqrt(1 + h'(X)^2); where h'' keeps one sign the arc
    // bends one way and lies between its chord c and the two tangents at
    // its ends, at most c / cos(turn / 2).
    Interval Length(const Enclosure& e, const Piece& p, Interval w) {
        if (!e.first.IsBounded()) return Interval::Whole();
        const Interval g = SquareRoot(Interval::Point(1) + Square(e.first));
        Interval m = g * w;
        const bool bends_one_way = SecondHolds(e) && (e.second.lo > 0 || e.second.hi < 0);
        if (!bends_one_way || !p.pa.defined || !p.pb.defined) return m;
        EnclosureFlags unused;
        const Interval chord = SquareRoot(Square(w) + Square(p.pb.value - p.pa.value));
        const Interval turn = interval_rules::ArctangentRadians(p.pb.slope, unused) -
                              interval_rules::ArctangentRadians(p.pa.slope, unused);
        const double half_turn = Above(turn.Magnitude() / 2, 1);
        if (!(half_turn < 1.5)) return m;
        const double cosine = Below(std::cos(half_turn), kLibraryUlps);
        if (!(cosine > 0)) return m;
        bool by_zero = false;
        const Interval longest = Divide(Interval::Point(chord.hi), Interval::Point(cosine), by_zero);
        return Intersect(m, Interval{chord.lo, longest.hi});
    }

    const FreshFunction& h_;
    MeasureKind kind_;
};

// A double as a float, the largest float where it is larger.
float ToFloat(double v) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kLargest, kLargest));
}

bool Splittable(const Piece& p) {
    const double m = p.a / 2 + p.b / 2;
    const double place = std::max(std::fabs(p.a), std::fabs(p.b)) * std::numeric_limits<double>::epsilon();
    return m > p.a && m < p.b && p.b - p.a > std::max(kNarrowestPlaces * place, kNarrowest);
}

struct Wider {
    const std::vector<Piece>* pieces;
    bool operator()(size_t l, size_t r) const { return (*pieces)[l].Width() < (*pieces)[r].Width(); }
};

// What a point where h has no bound is: a pole (the integral diverges), an
// integrable peak (its tail bounded by the shells' ratio), or neither as
// far as the shells show (no value there).
enum class Singularity { Pole, Peak, Unknown };

struct PointJudgement {
    Singularity kind = Singularity::Unknown;
    Interval tail;
};

PointJudgement JudgeSide(Measurer& measurer, const Piece& stuck, double lower, double upper, double side) {
    const double w = stuck.b - stuck.a;
    std::vector<double> sizes;
    double sign = 0;
    for (int k = 0; k < kShells && static_cast<int>(sizes.size()) < kJudgedShells; ++k) {
        const double near = std::ldexp(w, k);
        const double far = std::ldexp(w, k + 1);
        Piece shell;
        shell.a = side < 0 ? stuck.a - far : stuck.b + near;
        shell.b = side < 0 ? stuck.a - near : stuck.b + far;
        if (shell.a < lower || shell.b > upper) break;
        measurer.Measure(shell);
        if (shell.state != PieceState::Settled) continue;  // still too near to settle
        const double mid = shell.measure.Mid();
        if (sizes.empty()) sign = mid;
        if (shell.measure.Contains(0) || (mid > 0) != (sign > 0)) return {};
        sizes.push_back(std::fabs(mid));
    }
    if (static_cast<int>(sizes.size()) < kJudgedShells) return {};
    bool pole = true;
    double ratio = 0;
    for (size_t k = 0; k + 1 < sizes.size(); ++k) {
        if (sizes[k] < kPoleRatio * sizes[k + 1]) pole = false;
        ratio = std::max(ratio, sizes[k] / sizes[k + 1]);
    }
    if (pole) return {Singularity::Pole, Interval::Whole()};
    if (ratio > kPeakRatio) return {};
    const double tail = 2 * sizes.front() * ratio / (1 - ratio);
    return {Singularity::Peak, {-tail, tail}};
}

// A piece without a bound that cannot be halved: settled with the tail
// of an integrable peak, or left unsettled (a pole when a side says so).
void Judge(Measurer& measurer, Piece& p, const std::vector<double>& breaks) {
    bool peak = true;
    Interval tail = Interval::Point(0);
    for (const double side : {-1.0, 1.0}) {
        // No side beyond an end of the measure.
        if ((side < 0 && p.a == breaks.front()) || (side > 0 && p.b == breaks.back())) continue;
        const PointJudgement j = JudgeSide(measurer, p, breaks.front(), breaks.back(), side);
        p.pole = p.pole || j.kind == Singularity::Pole;
        peak = peak && j.kind == Singularity::Peak;
        if (j.kind == Singularity::Peak) tail = tail + j.tail;
    }
    if (!p.pole && peak) {
        p.measure = tail;
        p.state = PieceState::Settled;
    }
}

}  // namespace

int MeasureEvaluationCap(const FreshFunction& h) {
    const long steps = std::max(4, h.ProgramSteps());
    return static_cast<int>(std::max<long>(kMeasureEvaluationsAtLeast, kMeasureStepCap / steps));
}

EnclosedMeasure MeasureEnclosed(const FreshFunction& h, MeasureKind kind, const std::vector<double>& breaks,
                                int evaluation_cap, double tight_width) {
    if (evaluation_cap <= 0) evaluation_cap = MeasureEvaluationCap(h);
    EnclosedMeasure result;
    if (breaks.size() < 2) {
        result.total = Interval::Point(0);
        return result;
    }
    Measurer measurer(h, kind);
    const size_t step_count = breaks.size() - 1;
    std::vector<BreakPoint> ends(breaks.size());
    if (kind == MeasureKind::Length) {
        for (size_t i = 0; i < breaks.size(); ++i) ends[i] = measurer.At(breaks[i]);
    }
    std::vector<Piece> pieces;
    pieces.reserve(4 * step_count + 64);
    for (size_t i = 0; i < step_count; ++i) {
        Piece p;
        p.a = breaks[i];
        p.b = breaks[i + 1];
        p.step = i;
        p.pa = ends[i];
        p.pb = ends[i + 1];
        if (p.b > p.a) {
            measurer.Measure(p);
        } else {
            p.measure = Interval::Point(0);
            p.state = PieceState::Settled;
        }
        pieces.push_back(p);
    }

    // The widest piece first; the total's width and middle kept as the
    // pieces change, to stop as soon as the digits shown are right.
    std::priority_queue<size_t, std::vector<size_t>, Wider> queue(Wider{&pieces});
    double width = 0;
    double middle = 0;
    int open = 0;        // pieces without a bounded measure
    bool ended = false;  // a piece with no value, or a point judged to end the measure
    const auto enter = [&](size_t i) {
        const Piece& p = pieces[i];
        if (p.state == PieceState::Settled) {
            width += p.measure.hi - p.measure.lo;
            middle += p.measure.Mid();
        } else if (p.state == PieceState::Unsettled) {
            ++open;
        }
        if (p.state != PieceState::Undefined) queue.push(i);
        if (p.state == PieceState::Undefined) ended = true;
    };
    const auto leave = [&](const Piece& p) {
        if (p.state == PieceState::Settled) {
            width -= p.measure.hi - p.measure.lo;
            middle -= p.measure.Mid();
        } else if (p.state == PieceState::Unsettled) {
            --open;
        }
    };
    for (size_t i = 0; i < pieces.size(); ++i) enter(i);
    while (!queue.empty()) {
        // Once every piece has a bound or is judged, a measure that ends
        // early shows no bound: nothing more to tighten. A total is tight
        // when its whole width is negligible, so that the shown float's
        // distance to either end is too.
        const double tight = tight_width > 0 ? tight_width : NegligibleBound(ToFloat(middle));
        if (open == 0 && (ended || width <= tight)) break;
        if (measurer.evaluations >= evaluation_cap) {
            result.capped = true;
            break;
        }
        const size_t i = queue.top();
        queue.pop();
        if (!Splittable(pieces[i])) {
            // It leaves the queue with its measure as it is; one without a
            // bound is judged now.
            Piece& p = pieces[i];
            p.stuck = true;
            if (p.state == PieceState::Unsettled) {
                --open;
                Judge(measurer, p, breaks);
                if (p.state == PieceState::Settled) {
                    width += p.measure.hi - p.measure.lo;
                    middle += p.measure.Mid();
                } else {
                    ended = true;
                }
            }
            continue;
        }
        Piece left = pieces[i];
        Piece right = pieces[i];
        leave(pieces[i]);
        pieces[i].alive = false;
        const double m = left.a / 2 + left.b / 2;
        const BreakPoint pm = kind == MeasureKind::Length ? measurer.At(m) : BreakPoint{};
        left.b = m;
        left.pb = pm;
        right.a = m;
        right.pa = pm;
        measurer.Measure(left);
        measurer.Measure(right);
        pieces.push_back(left);
        enter(pieces.size() - 1);
        pieces.push_back(right);
        enter(pieces.size() - 1);
    }

    // The steps in order, each the sum of its pieces; the first piece with
    // no value or no bound ends the measure there.
    std::vector<size_t> order;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].alive) order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&](size_t l, size_t r) { return pieces[l].a < pieces[r].a; });
    result.steps.assign(step_count, Interval::Point(0));
    result.total = Interval::Point(0);
    size_t ended_step = step_count;
    for (const size_t i : order) {
        Piece& p = pieces[i];
        if (p.step >= ended_step) break;
        if (p.state == PieceState::Unsettled && !p.stuck) Judge(measurer, p, breaks);  // the evaluations ran out
        if (p.state == PieceState::Unsettled) {
            result.end = p.pole ? EnclosedMeasure::End::Diverges : EnclosedMeasure::End::NoValue;
            result.at = p.a / 2 + p.b / 2;
            ended_step = p.step;
            break;
        }
        if (p.state == PieceState::Undefined) {
            result.end = EnclosedMeasure::End::NoValue;
            result.at = p.a / 2 + p.b / 2;
            ended_step = p.step;
            break;
        }
        result.steps[p.step] = result.steps[p.step] + p.measure;
    }
    result.steps.resize(ended_step);
    for (const Interval& s : result.steps) result.total = result.total + s;
    result.evaluations = measurer.evaluations;
    return result;
}

}  // namespace velunis
