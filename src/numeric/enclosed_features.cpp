// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/enclosed_features.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velunis {

namespace {

// Pieces are split down to this share of a step (about a hundred-thousandth):
// far below what the screen shows, and two poles a step apart are told apart.
constexpr double kNarrowestShare = 1.0 / 65536;
// A guard on the enclosures spent between two grid points; a piece still
// open when it runs out is left as it is.
constexpr int kPiecesPerStep = 64;
// Bisections of a bracket already proved: down to the doubles' resolution
// well before this count.
constexpr int kMaxBisections = 80;
// Point enclosures on each side of a break: from a step down to the
// bracket, halving.
constexpr int kSideLevels = 40;
// Growing without bound: the last six values keep one sign and grow by a
// quarter at least over them.
constexpr size_t kGrowingLevels = 6;
constexpr double kGrowth = 1.25;
// Three values on a side that agree to this share of their size (or their
// enclosures' width) have settled on a limit.
constexpr double kSettledShare = 1e-4;
// An end's bisections: down to neighbouring doubles within this many.
constexpr int kMaxShrink = 1100;
// At an end of the domain a zero's enclosure over the narrowest piece is
// below this share of the function's size a step away.
constexpr double kEndZeroShare = 1e-3;
// Values below this are zero for the sides (EXP(-1/X^2) at 0 underflows).
constexpr double kTiny = 1e-290;
// A jump at a turn below this share of the function's size is none.
constexpr double kSmallJumpShare = 1e-5;
// Slopes on the two sides of a turn closer than this share are one.
constexpr double kApartShare = 1e-6;
// A point enclosure wider than this share of the values is left out.
constexpr double kPreciseShare = 1e-6;
// Beyond the halvings, the distances shrink this much at a time (a hundred
// steps reach the smallest doubles).
constexpr double kFarShrink = 1e-2;
// Two one-sided limits this close are one.
constexpr double kNegligibleGap = 1e-30;

double Narrowest(double step) { return step * kNarrowestShare; }

bool Narrow(double lo, double hi, double step) {
    const double m = 0.5 * lo + 0.5 * hi;
    return hi - lo <= Narrowest(step) || !(m > lo && m < hi);
}

// Depth-first over [a, b], left to right: `judge` says of each piece whether
// it is done (true) or to be split; pieces too narrow to split go to `bottom`.
template <typename Judge, typename Bottom>
void Subdivide(double a, double b, double step, Judge judge, Bottom bottom) {
    std::vector<Bracket> stack{{a, b}};
    int budget = kPiecesPerStep * std::max(1, static_cast<int>(std::ceil((b - a) / step)));
    while (!stack.empty()) {
        const Bracket p = stack.back();
        stack.pop_back();
        if (judge(p)) continue;
        if (Narrow(p.lo, p.hi, step) || --budget <= 0) {
            bottom(p);
            continue;
        }
        const double m = p.Mid();
        stack.push_back({m, p.hi});
        stack.push_back({p.lo, m});
    }
}

// Joins a piece to the last bracket when they touch.
void Join(std::vector<Bracket>& out, const Bracket& p) {
    if (!out.empty() && out.back().hi >= p.lo) {
        out.back().hi = std::max(out.back().hi, p.hi);
        return;
    }
    out.push_back(p);
}

// A zero of a continuous h with one sign at lo and the other at hi, narrowed
// by bisection on point enclosures; where a midpoint's enclosure holds 0 the
// zero lies within its size over the least slope around it.
Bracket NarrowZero(const FreshFunction& h, Bracket b, int sign_lo, double least_slope) {
    for (int i = 0; i < kMaxBisections; ++i) {
        const double m = b.Mid();
        if (!(m > b.lo && m < b.hi)) break;
        const Enclosure e = EncloseAt(h, m);
        const int s = ProvedSign(e.value);
        if (s == 0) {
            if (least_slope > 0 && e.value.IsBounded()) {
                const double r = e.value.Magnitude() / least_slope;
                return {std::max(b.lo, RoundDown(m - r)), std::min(b.hi, RoundUp(m + r))};
            }
            break;
        }
        (s == sign_lo ? b.lo : b.hi) = m;
    }
    return b;
}

// Moves each end of a bracket towards the point inside it that makes it
// interesting, as long as the part it leaves behind is not: down to the
// doubles' resolution around that point, however close to it.
template <typename Dull>
Bracket Shrink(Bracket b, Dull dull) {
    auto end = [&](double from, double towards) {
        double lo = from, hi = towards;  // dull(from..lo) holds; dull(from..hi) is unknown
        for (int i = 0; i < kMaxShrink; ++i) {
            const double m = 0.5 * lo + 0.5 * hi;
            if (m == lo || m == hi) break;
            (dull(std::min(from, m), std::max(from, m)) ? lo : hi) = m;
        }
        return lo;
    };
    const double lo = end(b.lo, b.hi), hi = end(b.hi, b.lo);
    return lo < hi ? Bracket{lo, hi} : b;
}

// |h| a step beyond each end of a bracket, the larger: the size of h near it.
double SizeBeside(const FreshFunction& h, const Bracket& b, double step) {
    double size = 0;
    for (const double x : {b.lo - step, b.hi + step}) {
        const Enclosure e = EncloseAt(h, x);
        if (!e.CertainlyUndefined() && e.value.IsBounded()) size = std::max(size, e.value.Magnitude());
    }
    return size;
}

}  // namespace

int ProvedSign(const Interval& v) {
    if (v.IsEmpty()) return 0;
    if (v.lo > 0) return 1;
    if (v.hi < 0) return -1;
    return 0;
}

std::vector<Bracket> EnclosedRoots(const FreshFunction& h, double a, double b, double step) {
    std::vector<Bracket> out;
    auto judge = [&](const Bracket& p) {
        const Enclosure e = EncloseOver(h, p.lo, p.hi, EnclosureOrder::Slope);
        // No value, or none near 0, where it has one.
        if (e.CertainlyUndefined() || !e.value.Contains(0)) return true;
        // Zero all over (X-X, or two equal curves): one bracket of zeros.
        if (e.CertainlyContinuous() && e.value.lo == 0 && e.value.hi == 0) {
            Join(out, p);
            return true;
        }
        if (!e.SlopeCertain() || ProvedSign(e.first) == 0) return false;
        // Monotone and continuous: one zero at most, told by the ends.
        const int lo = ProvedSign(EncloseAt(h, p.lo).value), hi = ProvedSign(EncloseAt(h, p.hi).value);
        if (lo != 0 && lo == hi) return true;
        if (lo != 0 && hi != 0) {
            Join(out, NarrowZero(h, p, lo, e.first.Mignitude()));
            return true;
        }
        return false;  // an end at zero within its enclosure: split on
    };
    auto bottom = [&](const Bracket& p) {
        const Enclosure e = EncloseOver(h, p.lo, p.hi);
        // A narrow piece whose bounded enclosure holds 0: a zero, or one
        // closer to it than the enclosures can tell. Unbounded: a pole.
        if (e.CertainlyUndefined() || !e.value.IsBounded() || !e.value.Contains(0) || e.flags.maybe_jump) return;
        if (e.CertainlyContinuous()) {
            Join(out, p);
            return;
        }
        // Where h may have no value: a zero at an end of the domain has
        // values that vanish with the piece, 1/LN(ABS(X)) at 0 only slowly.
        const Bracket near = Shrink(p, [&](double lo, double hi) {
            const Enclosure part = EncloseOver(h, lo, hi);
            return part.CertainlyUndefined() || !part.value.Contains(0);
        });
        const Enclosure at = EncloseOver(h, near.lo, near.hi);
        if (at.value.IsBounded() && at.value.Magnitude() <= kEndZeroShare * SizeBeside(h, near, step)) Join(out, near);
    };
    Subdivide(a, b, step, judge, bottom);
    return out;
}

std::vector<Bracket> EnclosedBreaks(const FreshFunction& h, double a, double b, double step) {
    std::vector<Bracket> out;
    auto judge = [&](const Bracket& p) {
        const Enclosure e = EncloseOver(h, p.lo, p.hi);
        return e.CertainlyUndefined() || e.CertainlyContinuous();
    };
    auto bottom = [&](const Bracket& p) { Join(out, p); };
    Subdivide(a, b, step, judge, bottom);
    return out;
}

namespace {

bool Infinite(const OneSide& s) { return s.kind == Approach::PlusInfinity || s.kind == Approach::MinusInfinity; }

// The values of one side as the distance shrinks, and what they do.
struct SideValues {
    double scale = 0;  // the size of h near the point, both sides
    std::vector<double> values, widths;

    // A point whose enclosure is wide against the values (the sine of an
    // argument too large to place) says nothing and is left out.
    void Add(const FreshFunction& h, double x) {
        const Enclosure e = EncloseAt(h, x);
        // Beyond single precision a value is only "huge": the last ones kept grow.
        if (e.CertainlyUndefined() || !(e.value.Magnitude() <= std::numeric_limits<float>::max())) return;
        const double size = std::max({std::fabs(e.value.Mid()), Largest(), scale, kTiny});
        if (e.value.Width() > kPreciseShare * size) return;
        values.push_back(e.value.Mid());
        widths.push_back(e.value.Width());
    }
    double Largest() const {
        double m = 0;
        for (const double v : values) m = std::max(m, std::fabs(v));
        return m;
    }
    // The last kGrowingLevels keep one sign and grow by kGrowth over them.
    bool Grows() const {
        const size_t n = values.size();
        if (n < kGrowingLevels) return false;
        const double last = values[n - 1];
        for (size_t i = n - kGrowingLevels + 1; i < n; ++i) {
            if (!(values[i] * last > 0 && std::fabs(values[i]) > std::fabs(values[i - 1]))) return false;
        }
        return std::fabs(last) >= kGrowth * std::fabs(values[n - kGrowingLevels]);
    }
    // The last three agree to a small share of the largest value seen (or
    // to their enclosures' width): the error is their spread.
    bool Settled(double& error) const {
        const size_t n = values.size();
        if (n < 3) return false;
        const double spread = std::fabs(values[n - 1] - values[n - 2]) + std::fabs(values[n - 2] - values[n - 3]);
        const double noise = widths[n - 1] + widths[n - 2] + widths[n - 3];
        error = spread + noise;
        return spread <= kSettledShare * Largest() + noise || spread <= kNegligibleGap;
    }
    // From `from` on, every value moves the same way by less each time.
    bool Monotone(size_t from) const {
        const size_t n = values.size();
        if (n < from + 3) return false;
        for (size_t i = from + 2; i < n; ++i) {
            const double a = values[i - 1] - values[i - 2], b = values[i] - values[i - 1];
            if (a * b < 0 || std::fabs(b) > std::fabs(a)) return false;
        }
        return true;
    }
};

// h at from + side * d for d = step, step / 2, ... down to `narrowest`:
// its limit, an infinity, an oscillation or no value. A side that neither
// settles nor grows there is followed on towards the point at distances
// shrinking a hundred million times each (a limit reached slowly, as
// 1/LN(ABS(X)) at 0); when it keeps moving one way ever less, its limit is
// the last value within all it moved over that stretch.
OneSide SideOf(const FreshFunction& h, double from, int side, double step, double narrowest, double scale) {
    SideValues s;
    s.scale = scale;
    double d = step;
    for (int i = 0; i < kSideLevels && d >= narrowest; ++i, d /= 2) s.Add(h, from + side * d);
    OneSide out;
    if (s.values.size() < 3) return out;  // Undefined
    auto infinite = [&] {
        out.kind = s.values.back() > 0 ? Approach::PlusInfinity : Approach::MinusInfinity;
        return out;
    };
    double error = 0;
    if (s.Grows()) return infinite();
    if (s.Settled(error)) {
        out.kind = Approach::Finite;
        out.value = static_cast<float>(s.values.back());
        out.error = static_cast<float>(error);
        return out;
    }
    const size_t far = s.values.size() - 1;
    for (double f = narrowest * kFarShrink; f > 0 && from + side * f != from; f *= kFarShrink)
        s.Add(h, from + side * f);
    if (s.Grows()) return infinite();
    if (s.Monotone(far)) {
        out.kind = Approach::Finite;
        out.value = static_cast<float>(s.values.back());
        out.error = static_cast<float>(std::fabs(s.values.back() - s.values[far]) + s.widths.back());
        return out;
    }
    out.kind = Approach::Oscillates;
    return out;
}

}  // namespace

PointClass ClassifyBreak(const FreshFunction& h, const Bracket& wide, double step) {
    // The sides are approached up to the point itself.
    const Bracket at = Shrink(wide, [&](double lo, double hi) {
        const Enclosure e = EncloseOver(h, lo, hi);
        return e.CertainlyUndefined() || e.CertainlyContinuous();
    });
    const double narrowest = std::max(Narrowest(step), (at.hi - at.lo) * 4);
    PointClass out;
    const double scale = SizeBeside(h, at, step);
    out.left = SideOf(h, at.lo, -1, step, narrowest, scale);
    out.right = SideOf(h, at.hi, 1, step, narrowest, scale);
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
        const bool defined = !EncloseOver(h, at.lo, at.hi).flags.maybe_undefined;
        // A step below what the display shows, where the formula has values
        // all through, is no break: the program's ACO, whose P is not pi,
        // steps by 3.5E-07 at 0.
        const bool tiny = gap <= kSmallJumpShare * std::max(std::fabs(l.value), std::fabs(r.value));
        if (defined && tiny) {
            out.kind = PointKind::Continuous;
            return out;
        }
        if (gap > 2 * (static_cast<double>(l.error) + r.error) + kNegligibleGap) {
            out.kind = PointKind::Jump;
            return out;
        }
        out.limit = static_cast<float>(0.5 * l.value + 0.5 * r.value);
        out.limit_error = static_cast<float>(gap / 2 + std::max(l.error, r.error));
        // Defined all through, with sides that agree: no break.
        if (defined) {
            out.kind = PointKind::Continuous;
            return out;
        }
    } else {
        const OneSide& only = l.kind == Approach::Finite ? l : r;
        out.limit = only.value;
        out.limit_error = only.error;
    }
    out.kind = PointKind::Removable;
    return out;
}

namespace {

EnclosureOrder OrderOf(int order) { return order == 1 ? EnclosureOrder::Slope : EnclosureOrder::Second; }

// The sign of the derivative of `order` at x, 0 when not proved.
int DerivativeSign(const FreshFunction& h, double x, int order) {
    const Enclosure e = EncloseAt(h, x, OrderOf(order));
    if (order == 1) return e.SlopeCertain() ? ProvedSign(e.first) : 0;
    return e.SecondCertain() ? ProvedSign(e.second) : 0;
}

// Narrows a turn between a point of sign `left` and one of the other sign:
// a midpoint whose sign is not proved is approached from both sides.
Bracket NarrowTurn(const FreshFunction& h, Bracket b, int left, int order) {
    for (int i = 0; i < kMaxBisections; ++i) {
        const double m = b.Mid();
        if (!(m > b.lo && m < b.hi)) break;
        const int s = DerivativeSign(h, m, order);
        if (s != 0) {
            (s == left ? b.lo : b.hi) = m;
            continue;
        }
        bool moved = false;
        for (double d = (m - b.lo) / 2; d > 0 && m - d > b.lo; d /= 2) {
            if (DerivativeSign(h, m - d, order) != left) break;
            b.lo = m - d;
            moved = true;
        }
        for (double d = (b.hi - m) / 2; d > 0 && m + d < b.hi; d /= 2) {
            if (DerivativeSign(h, m + d, order) != -left) break;
            b.hi = m + d;
            moved = true;
        }
        if (!moved) break;
    }
    return b;
}

// The slope on the two sides of a narrow bracket keeps two values apart,
// by more than a small share of the slope's size at the grid points around
// it: a kink, where the concavity may turn but the curve has no tangent.
bool SlopeJumps(const FreshFunction& h, const Bracket& narrow, const Bracket& grid) {
    auto slope = [&](double x) {
        const Enclosure e = EncloseAt(h, x, EnclosureOrder::Slope);
        return e.SlopeCertain() ? e.first : Interval::Whole();
    };
    const Interval l = slope(narrow.lo), r = slope(narrow.hi);
    if (!l.IsBounded() || !r.IsBounded()) return false;
    const double size =
        std::max({slope(grid.lo).Magnitude(), slope(grid.hi).Magnitude(), l.Magnitude(), r.Magnitude()});
    const double gap = std::max(r.lo - l.hi, l.lo - r.hi);
    return std::isfinite(size) && gap > kApartShare * size + kTiny;
}

// Where a rule of the formula changes branch, a jump narrower over the
// final bracket than a small share of the function's size there is within
// the result's own bound: the program's ACO, whose P is not pi, steps by
// 3.5E-07 at 0, where arccosine turns from concave to convex.
bool JumpTooSmall(const FreshFunction& h, const Bracket& narrow, const Bracket& grid) {
    const Enclosure e = EncloseOver(h, narrow.lo, narrow.hi);
    if (!e.CertainlyDefined() || !e.value.IsBounded()) return false;
    const double size = std::max(
        {e.value.Magnitude(), EncloseAt(h, grid.lo).value.Magnitude(), EncloseAt(h, grid.hi).value.Magnitude()});
    return std::isfinite(size) && e.value.Width() <= kSmallJumpShare * size + kTiny;
}

}  // namespace

std::vector<Turn> EnclosedTurns(const FreshFunction& h, double a, double b, double step, int order) {
    std::vector<Turn> out;
    const int count = static_cast<int>(std::floor((b - a) / step + 0.5));
    int last_sign = 0;
    double last_x = a;
    for (int i = 0; i <= count; ++i) {
        const double x = i == count ? b : a + i * step;
        const int s = DerivativeSign(h, x, order);
        if (s == 0) continue;
        if (last_sign != 0 && s != last_sign) {
            // Continuous and bounded between the two: the turn is a true one.
            const Enclosure e = EncloseOver(h, last_x, x);
            if (e.CertainlyDefined() && e.value.IsBounded()) {
                const Turn t{NarrowTurn(h, {last_x, x}, last_sign, order), s > 0};
                if ((e.CertainlyContinuous() || JumpTooSmall(h, t.at, {last_x, x})) &&
                    (order == 1 || !SlopeJumps(h, t.at, {last_x, x}))) {
                    out.push_back(t);
                }
            }
        }
        last_sign = s;
        last_x = x;
    }
    return out;
}

}  // namespace velunis
