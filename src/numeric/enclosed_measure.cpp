// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/enclosed_measure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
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
// A stuck piece without a bound holds a point where h has none; the
// doubles it holds, when there are at most this many, are tried one by one
// as that point.
constexpr int kExactCandidates = 8;
// Below this, squares and products of x underflow: a piece without a
// bound there is judged at once, as one that cannot be halved.
constexpr double kUnderflowNear = 0x1p-500;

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

// What a point where h has no bound is, from how h grows on its two sides
// (expr/power_form.h): a pole where the integral diverges, an integrable
// peak with the measure of the piece around it, or neither as far as the
// forms tell (no value there).
enum class Singularity { Pole, Peak, Unknown };

struct PointJudgement {
    Singularity kind = Singularity::Unknown;
    Interval measure = Interval::Whole();
};

// Where the point may be: at a double of a narrow piece, at its far end,
// at 0 when it holds 0; or known only to lie within the piece, or, when a
// constant's decimals leave the point's side of an end unknown, within
// the piece widened by its width each way.
struct Candidate {
    std::optional<double> exact;
    double lo = 0, hi = 0;
};

bool Underflows(const Piece& p) { return std::max(std::fabs(p.a), std::fabs(p.b)) < kUnderflowNear; }

std::vector<Candidate> Candidates(const Piece& p) {
    std::vector<Candidate> candidates;
    double x = p.a;
    for (int i = 0; i < kExactCandidates && x <= p.b; ++i, x = std::nextafter(x, kInf)) {
        candidates.push_back({x, p.a, p.b});
    }
    if (x < p.b) candidates.push_back({p.b, p.a, p.b});
    if (p.a < 0 && 0 < p.b) candidates.push_back({0.0, p.a, p.b});
    // Beside 0, where the doubles underflow (1/X^2 has no bound on any piece
    // within 1e-162 of it), the point may be 0 itself.
    if (Underflows(p) && (p.a >= 0 || p.b <= 0)) candidates.push_back({0.0, std::min(p.a, 0.0), std::max(p.b, 0.0)});
    candidates.push_back({std::nullopt, p.a, p.b});
    const double w = p.b - p.a;
    candidates.push_back({std::nullopt, RoundDown(p.a - w), RoundUp(p.b + w)});
    return candidates;
}

// The length of the graph on one side of the point: where h is monotone
// there and tends to a limit, at most the side's width plus how far h
// moves from its limit, which the form bounds; and in any case at most
// the side's width plus the integral of |h'|, where the form of h' is one
// that can be integrated.
std::optional<Interval> LengthNear(const FreshFunction& h, PowerForms& forms, const PowerForm& form, int side,
                                   Interval side_x) {
    if (form.e < 0) return std::nullopt;
    double most = kInf;
    const Enclosure e = h.EncloseRaw(side_x, EnclosureOrder::Slope);
    if (!e.flags.maybe_jump && (e.first.lo > 0 || e.first.hi < 0)) {
        const double moves = forms.Range(PowerForm{Interval::Point(0), form.e, form.c}).Magnitude();
        most = (Interval::Point(forms.Reach()) + Interval::Point(form.a.hi) - Interval::Point(form.a.lo) +
                Interval::Point(moves))
                   .hi;
    }
    const std::optional<PowerForm> slope = h.SlopeFormNear(forms, side);
    const std::optional<PowerForm> size = slope ? forms.Magnitude(*slope) : std::nullopt;
    const std::optional<Interval> turning = size ? IntegralOfForm(*size, forms.Reach()) : std::nullopt;
    if (turning) most = std::min(most, (Interval::Point(forms.Reach()) + *turning).hi);
    if (!(most < kInf)) return std::nullopt;
    return Interval{0, most};
}

// The measure of the piece from the forms about one candidate point. The
// point splits it in two sides, each measured from the point out; a point
// of a widened candidate may lie beyond an end, so that the piece is part
// of one side, and its measure the difference of two of that side's.
PointJudgement JudgeAt(const FreshFunction& h, MeasureKind kind, const Piece& p, const Candidate& at, double first,
                       double last) {
    PowerForms forms(at.lo, at.hi, at.exact);
    const bool widened = at.lo < p.a || at.hi > p.b;
    Interval sides[2] = {Interval::Point(0), Interval::Point(0)};
    bool known = true;
    for (const int side : {1, -1}) {
        if (at.exact && (side < 0 ? *at.exact <= p.a : *at.exact >= p.b)) continue;  // no room on that side
        const std::optional<PowerForm> form = h.FormNear(forms, side);
        std::optional<PowerForm> integrand = form;
        if (form && kind == MeasureKind::Between) integrand = forms.Magnitude(*form);
        if (!integrand) {
            known = false;
            continue;
        }
        // A length grows without bound where h does. A widened point lies
        // within the measure only when the widened piece does.
        const bool grows = kind == MeasureKind::Length ? FormGrows(*integrand) : FormDiverges(*integrand);
        if (grows && at.lo >= first && at.hi <= last) return {Singularity::Pole, Interval::Whole()};
        std::optional<Interval> m;
        if (kind == MeasureKind::Length) {
            const Interval side_x = !at.exact  ? Interval{at.lo, at.hi}
                                    : side > 0 ? Interval{*at.exact, p.b}
                                               : Interval{p.a, *at.exact};
            m = LengthNear(h, forms, *integrand, side, side_x);
        } else if (!grows) {
            m = IntegralOfForm(*integrand, forms.Reach());
        }
        if (!m) {
            known = false;
            continue;
        }
        sides[side > 0 ? 1 : 0] = *m;
    }
    if (!known) return {};
    Interval total = sides[0] + sides[1];
    if (widened && kind != MeasureKind::Length) {
        total = Hull(total, Hull(sides[0] - sides[0], sides[1] - sides[1]));
    }
    return {Singularity::Peak, total};
}

// A piece without a bound that cannot be halved: settled with the measure
// of an integrable peak, or left unsettled (a pole when a side says so).
void Judge(const FreshFunction& h, MeasureKind kind, Piece& p, const std::vector<double>& breaks) {
    for (const Candidate& at : Candidates(p)) {
        const PointJudgement j = JudgeAt(h, kind, p, at, breaks.front(), breaks.back());
        if (j.kind == Singularity::Pole) {
            p.pole = true;
            return;
        }
        if (j.kind == Singularity::Peak) {
            p.measure = j.measure;
            p.state = PieceState::Settled;
            return;
        }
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
    // The first pole found, its step and where its piece starts: however
    // the pieces beyond it turn out (those beside a pole may have no bound
    // where the doubles underflow), the integral diverges there; the pieces
    // before it are still measured, for a pole further left.
    size_t pole_step = step_count;
    double pole_at = kInf;
    const auto beyond_pole = [&](const Piece& p) {
        return p.step > pole_step || (p.step == pole_step && p.a >= pole_at);
    };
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
        if (beyond_pole(pieces[i])) {
            // Beyond a pole the measure has ended: nothing there is shown.
            if (pieces[i].state == PieceState::Unsettled) --open;
            continue;
        }
        if (!Splittable(pieces[i]) || (pieces[i].state == PieceState::Unsettled && Underflows(pieces[i]))) {
            // It leaves the queue with its measure as it is; one without a
            // bound is judged now.
            Piece& p = pieces[i];
            p.stuck = true;
            if (p.state == PieceState::Unsettled) {
                --open;
                Judge(h, kind, p, breaks);
                if (p.state == PieceState::Settled) {
                    width += p.measure.hi - p.measure.lo;
                    middle += p.measure.Mid();
                } else {
                    ended = true;
                    if (p.pole && !beyond_pole(p)) {
                        pole_step = p.step;
                        pole_at = p.a;
                    }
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
    const Piece* pole = nullptr;
    for (const size_t i : order) {
        if (pieces[i].step == pole_step && pieces[i].pole && pole == nullptr) pole = &pieces[i];
    }
    for (const size_t i : order) {
        Piece& p = pieces[i];
        if (p.step >= ended_step) break;
        if (pole != nullptr && p.step == pole_step && p.state != PieceState::Undefined &&
            p.state != PieceState::Settled) {
            p.pole = true;
            p.a = pole->a;
            p.b = pole->b;
        } else if (p.state == PieceState::Unsettled && !p.stuck) {
            Judge(h, kind, p, breaks);  // the evaluations ran out
        }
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
