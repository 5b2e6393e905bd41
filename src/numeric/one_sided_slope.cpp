// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/one_sided_slope.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/checked_math.h"

namespace velunis {

namespace {

// The rounding of one single-precision value, relative.
constexpr double kRounding = 5.96e-8;
// Distances tried on each side: h, h/2, ... while they still move x.
constexpr int kLevels = 40;
// A quotient's rounding bound: four roundings of the values it divides.
constexpr double kQuotientRoundings = 4;
// The one-sided quotients' error shrinks like h, the symmetric ones' like
// h^2: the factor by which it shrinks per halving, for Richardson's rule.
constexpr double kOneSidedRatio = 2.0;
constexpr double kSymmetricRatio = 4.0;
// Three extrapolations that agree to this share of their value have settled.
constexpr double kSettledShare = 1e-4;
// Growing without bound: the last six quotients, none more than a tenth
// rounding, grown by a quarter at least over them.
constexpr size_t kGrowingLevels = 6;
constexpr double kGrowingNoise = 0.1;
constexpr double kGrowth = 1.25;
// After the last level, the best window is accepted within a hundredth of
// its value (and a millionth absolute, for a slope about zero).
constexpr double kLooseShare = 1e-2;
constexpr double kLooseFloor = 1e-6;
// Two slopes that agree to a thousandth (a millionth absolute, for slopes
// about zero) beyond their bounds are one: no kink between them.
constexpr double kAgreeShare = 1e-3;
constexpr double kAgreeFloor = 1e-6;
// A quotient whose rounding passes its own size (and one unit, for a slope
// about zero) says nothing more: the finer levels are left untried.
constexpr double kNoiseFloor = 1;

// Difference quotients by level, with a bound of what the rounding of the
// values they come from can make of them.
struct Quotients {
    std::vector<double> value;
    std::vector<double> noise;
    void Clear() {
        value.clear();
        noise.clear();
    }
    size_t size() const { return value.size(); }
};

enum class Settles { Value, Grows, No };

struct Settled {
    Settles how = Settles::No;
    double value = 0;
    double error = 0;  // how far the value may be from the limit
    int sign = 0;
};

// The quotients' error shrinks like h^order, so two successive ones combine
// into an estimate one order better (Richardson).
double Extrapolated(const Quotients& q, size_t j, double ratio) {
    return q.value[j] + (q.value[j] - q.value[j - 1]) / (ratio - 1);
}
double ExtrapolatedNoise(const Quotients& q, size_t j, double ratio) {
    return (ratio * q.noise[j] + q.noise[j - 1]) / (ratio - 1);
}

// Whether the window of three extrapolations ending at the last level has
// settled: the differences are below kSettledShare of the value, or no
// larger than the rounding explains.
bool SettledAtEnd(const Quotients& q, double ratio, Settled& out) {
    const size_t n = q.size();
    if (n < 4) return false;
    const size_t j = n - 2;
    const double before = Extrapolated(q, j - 1, ratio);
    const double at = Extrapolated(q, j, ratio);
    const double after = Extrapolated(q, j + 1, ratio);
    const double spread = std::fabs(at - before) + std::fabs(after - at);
    const double noise =
        ExtrapolatedNoise(q, j - 1, ratio) + 2 * ExtrapolatedNoise(q, j, ratio) + ExtrapolatedNoise(q, j + 1, ratio);
    if (spread <= 2 * noise) {
        // Rounding dominates. The coarsest quotient is the least disturbed
        // when it lies as close to the limit as the rounding allows.
        out = {Settles::Value, after, spread + noise, 0};
        for (size_t i = 0; i + 1 < n; ++i) {
            if (std::fabs(q.value[i] - after) <= 2 * (q.noise[i] + ExtrapolatedNoise(q, j + 1, ratio))) {
                out.value = q.value[i];
                break;
            }
        }
        return true;
    }
    if (spread <= kSettledShare * std::fabs(after)) {
        out = {Settles::Value, after, spread + ExtrapolatedNoise(q, j + 1, ratio), 0};
        return true;
    }
    return false;
}

// The quotients grow without bound: the last six keep one sign and grow in
// magnitude, by a quarter at least over them.
bool Grows(const Quotients& q, int& sign) {
    const size_t n = q.size();
    if (n < kGrowingLevels) return false;
    const double last = q.value[n - 1];
    for (size_t i = n - kGrowingLevels + 1; i < n; ++i) {
        if (q.value[i] * last <= 0 || std::fabs(q.value[i]) <= std::fabs(q.value[i - 1])) return false;
        if (q.noise[i] > kGrowingNoise * std::fabs(q.value[i])) return false;
    }
    if (std::fabs(last) < kGrowth * std::fabs(q.value[n - kGrowingLevels])) return false;
    sign = last > 0 ? 1 : -1;
    return true;
}

// After the last level without a clear settling: the best window, accepted
// when its spread stays within a hundredth of the value.
Settled LooseSettling(const Quotients& q, double ratio) {
    Settled best;
    double best_spread = 0;
    for (size_t j = 2; j + 1 < q.size(); ++j) {
        const double at = Extrapolated(q, j, ratio);
        const double spread = std::fabs(at - Extrapolated(q, j - 1, ratio)) +
                              std::fabs(Extrapolated(q, j + 1, ratio) - at) + ExtrapolatedNoise(q, j, ratio);
        if (best.how == Settles::No || spread < best_spread) {
            best = {Settles::Value, at, spread, 0};
            best_spread = spread;
        }
    }
    if (best.how == Settles::Value && best_spread > kLooseShare * std::fabs(best.value) + kLooseFloor)
        best.how = Settles::No;
    return best;
}

enum class SideState { Values, Undefined };

struct Side {
    SideState state = SideState::Undefined;
    Settled settled;
};

// One side of x (direction +1 or -1): the quotient `quotient` by level,
// from fresh values at x + direction * h / 2^i. Levels whose point has no
// value restart the sequence (a hole or pole farther out); the side has no
// values when the finest levels have none.
template <typename Quotient>
Side OneSide(const FreshValues& f, float x, float h, int direction, double ratio, Quotient quotient) {
    Quotients q;
    Side side;
    bool last_defined = false;
    float last_beside = x;
    for (int i = 0; i < kLevels; ++i) {
        const float step = std::ldexp(h, -i);
        const float beside = x + static_cast<float>(direction) * step;
        const float width = static_cast<float>(direction) * (beside - x);
        // Near x's own resolution halving the step may round to the same
        // point: a repeated quotient would look settled (or stop a growth).
        if (!(width > 0) || beside == last_beside) break;
        last_beside = beside;
        float value = 0;
        if (!f(beside, value)) {
            q.Clear();
            last_defined = false;
            continue;
        }
        last_defined = true;
        double v = 0, noise = 0;
        if (!quotient(beside, value, width, v, noise)) {
            q.Clear();
            last_defined = false;
            continue;
        }
        q.value.push_back(v);
        q.noise.push_back(noise);
        if (SettledAtEnd(q, ratio, side.settled)) {
            side.state = SideState::Values;
            return side;
        }
        if (noise > kNoiseFloor + std::fabs(v)) break;  // rounding is all that is left
    }
    if (!last_defined && q.size() == 0) return side;
    side.state = SideState::Values;
    int sign = 0;
    if (Grows(q, sign)) {
        side.settled = {Settles::Grows, 0, 0, sign};
    } else {
        side.settled = LooseSettling(q, ratio);
    }
    return side;
}

struct Sides {
    Side left, right;
};

Sides FirstQuotients(const FreshValues& f, float x, float y, float h) {
    const double fx = y;
    auto right = [&](float, float value, float width, double& v, double& noise) {
        v = (static_cast<double>(value) - fx) / width;
        noise = kQuotientRoundings * kRounding * (std::fabs(static_cast<double>(value)) + std::fabs(fx)) / width;
        return true;
    };
    auto left = [&](float, float value, float width, double& v, double& noise) {
        v = (fx - static_cast<double>(value)) / width;
        noise = kQuotientRoundings * kRounding * (std::fabs(static_cast<double>(value)) + std::fabs(fx)) / width;
        return true;
    };
    return {OneSide(f, x, h, -1, kOneSidedRatio, left), OneSide(f, x, h, 1, kOneSidedRatio, right)};
}

Slope FiniteSlope(double value) {
    float stored = 0;
    if (!TryStoreFloat(value, stored)) return {SlopeKind::Unbounded, 0, value > 0 ? 1 : -1};
    return {SlopeKind::Finite, stored, 0};
}

Slope Combine(const Sides& s) {
    const bool left = s.left.state == SideState::Values;
    const bool right = s.right.state == SideState::Values;
    if (!left && !right) return {};
    const Settled& l = s.left.settled;
    const Settled& r = s.right.settled;
    if (left && right) {
        if (l.how == Settles::Grows && r.how == Settles::Grows) {
            // Both to the same infinity: a vertical tangent; opposite: a cusp.
            if (l.sign == r.sign) return {SlopeKind::Unbounded, 0, l.sign};
            return {};
        }
        if (l.how != Settles::Value || r.how != Settles::Value) return {};
        const double scale = std::max(std::fabs(l.value), std::fabs(r.value));
        if (std::fabs(l.value - r.value) > kAgreeShare * scale + 2 * (l.error + r.error) + kAgreeFloor)
            return {};  // a kink
        return FiniteSlope((l.value + r.value) / 2);
    }
    const Settled& only = left ? l : r;
    if (only.how == Settles::Grows) return {SlopeKind::Unbounded, 0, only.sign};
    if (only.how == Settles::Value) return FiniteSlope(only.value);
    return {};
}

// The symmetric difference quotients, whose error shrinks like h^2; the
// point on the left is evaluated with each one on the right.
Side Symmetric(const FreshValues& f, float x, float y, float h, bool second) {
    const double fx = y;
    auto quotient = [&](float beside, float value, float width, double& v, double& noise) {
        float mirror = 0;
        if (!f(x - (beside - x), mirror)) return false;
        const double w = width;
        const double sum = std::fabs(static_cast<double>(value)) + std::fabs(static_cast<double>(mirror));
        if (second) {
            v = (static_cast<double>(value) - 2 * fx + mirror) / (w * w);
            noise = kQuotientRoundings * kRounding * (sum + 2 * std::fabs(fx)) / (w * w);
        } else {
            v = (static_cast<double>(value) - mirror) / (2 * w);
            noise = kQuotientRoundings * kRounding * sum / (2 * w);
        }
        return true;
    };
    return OneSide(f, x, h, 1, kSymmetricRatio, quotient);
}

}  // namespace

Slope SlopeAt(const FreshValues& f, float x, float y, float h) {
    const Sides sides = FirstQuotients(f, x, y, h);
    const Slope slope = Combine(sides);
    if (slope.kind != SlopeKind::Finite || sides.left.state != SideState::Values ||
        sides.right.state != SideState::Values) {
        return slope;
    }
    // Both sides agree: the symmetric quotients give the value with less
    // rounding than the one-sided ones, as long as they tell the same.
    const Side central = Symmetric(f, x, y, h, false);
    if (central.state != SideState::Values || central.settled.how != Settles::Value) return slope;
    const Settled& l = sides.left.settled;
    const Settled& r = sides.right.settled;
    const double tolerance =
        kAgreeShare * std::fabs(slope.value) + 2 * (l.error + r.error + central.settled.error) + kAgreeFloor;
    if (std::fabs(central.settled.value - slope.value) > tolerance) return slope;
    return FiniteSlope(central.settled.value);
}

Slope SecondDerivativeAt(const FreshValues& f, float x, float y, float h) {
    const Sides first = FirstQuotients(f, x, y, h);
    if (first.left.state != SideState::Values || first.right.state != SideState::Values) return {};
    const Slope slope = Combine(first);
    if (slope.kind == SlopeKind::Unbounded) return slope;
    if (slope.kind != SlopeKind::Finite) return {};
    const Side s = Symmetric(f, x, y, h, true);
    if (s.state != SideState::Values) return {};
    if (s.settled.how == Settles::Grows) return {SlopeKind::Unbounded, 0, s.settled.sign};
    if (s.settled.how != Settles::Value) return {};
    return FiniteSlope(s.settled.value);
}

}  // namespace velunis
