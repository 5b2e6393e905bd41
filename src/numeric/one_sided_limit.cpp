// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/one_sided_limit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace velunis {

namespace {

// Halvings of the start distance tried at most: start / 2^90 lies below the
// spacing of floats near any point of the axes, so the walk reaches `from`
// long before.
constexpr int kMaxHalvings = 90;
// An evaluation whose rounding passes a hundredth of the values met is
// decided by rounding (SIN(1/X) near 0, a literal's rounding near a pole).
constexpr double kRoundingTakesOver = 0.01;
// Values that end in an overflow from beyond this were growing without
// bound: no limit the graph can show comes near it.
constexpr double kUnbounded = 1e30;
// The steps judged: the last ten halvings show a trend, and the values far
// out, which say little about the limit, do not count.
constexpr size_t kTailSteps = 10;
// Two units in the last place of a float, relative: what storing the
// values alone can move a step by.
constexpr double kStepRounding = 2.4e-7;
// Fewer steps than this (rounding took over at once) prove no trend.
constexpr size_t kTrendSteps = 4;
// Values that go to an infinity have at least doubled on the way in
// (1/LN(ABS(X)) also creeps one way, towards 0).
constexpr double kGrowth = 2;
// Steps that keep this much of the first one's size do not shrink (a
// logarithm's stay equal, a pole's grow): the values have no bound.
constexpr double kSteadySteps = 0.7;
// Settling: the later values spread at most half as much as the earlier.
constexpr double kSettledSpread = 0.5;
// With one step known, the step before it is taken as twice as large: a
// smooth function's steps halve with the distance.
constexpr double kAssumedRatio = 0.5;
// A ratio of steps above this is taken as this when the steps left are
// summed: it caps r / (1 - r) at 19.
constexpr double kLargestRatio = 0.95;
// Steps that shrink more slowly than this bound nothing by their sum
// (1/LN(ABS(X)) creeping to 0): the values may go on as far again.
constexpr double kSlowRatio = 0.9;
// A limit known no better than a quarter of the values' size is none.
constexpr double kOscillationSpread = 0.25;
// A bound this small settles a limit even among values that are all
// about zero, where a quarter of their size is smaller still.
constexpr double kNegligibleError = 1e-30;
// Two more distances, no halvings of the one the limit was read at: a run
// of halvings can fall into a pattern of an oscillation, these cannot.
constexpr float kCheckFractions[] = {0.77f, 0.59f};

// The values of h met on the way in, nearest last.
struct Walk {
    std::vector<double> values;
    std::vector<double> errors;
    std::vector<float> distances;
    double magnitude = 0;  // the largest |h| met before `from`
    bool lost = false;     // values, then none: an overflow on the way
    size_t size() const { return values.size(); }
    void Add(const Evaluated& e, float d) {
        values.push_back(e.y);
        errors.push_back(e.error);
        distances.push_back(d);
    }
};

// Evaluates h at from + side * d for d = start, start / 2, ... until x
// reaches `from`, a value is lost, or rounding takes over; then at `from`
// itself when `inclusive`.
Walk WalkIn(const FreshFunction& h, float from, int side, float start, bool inclusive) {
    Walk a;
    float previous = std::numeric_limits<float>::quiet_NaN();
    float d = start;
    for (int k = 0; k < kMaxHalvings && d > 0; ++k, d *= 0.5f) {
        const float x = from + static_cast<float>(side) * d;
        if (x == from) break;
        if (x == previous) continue;
        previous = x;
        const Evaluated e = h.At(x);
        if (!e.defined) {
            if (a.size() > 0) {
                a.lost = true;
                break;
            }
            continue;
        }
        if (e.error > kRoundingTakesOver * std::max(std::fabs(static_cast<double>(e.y)), a.magnitude)) break;
        a.magnitude = std::max(a.magnitude, std::fabs(static_cast<double>(e.y)));
        a.Add(e, d);
    }
    if (inclusive && !a.lost) {
        const Evaluated e = h.At(from);
        if (e.defined) a.Add(e, 0);
    }
    return a;
}

// The steps between successive values over the last few halvings, and what
// rounding alone could make of each.
struct Steps {
    size_t first = 0;  // the value the first step starts from
    size_t tail = 0;   // how many steps
    std::vector<double> step, slack;

    template <typename Test>
    bool All(Test test) const {
        for (size_t i = 0; i < step.size(); ++i) {
            if (!test(step[i], slack[i])) return false;
        }
        return true;
    }
};

Steps TailSteps(const Walk& a) {
    const size_t n = a.size();
    Steps s;
    s.tail = std::min(kTailSteps, n - 1);
    s.first = n - 1 - s.tail;
    for (size_t i = s.first; i + 1 < n; ++i) {
        s.step.push_back(a.values[i + 1] - a.values[i]);
        s.slack.push_back(2 * (a.errors[i] + a.errors[i + 1]) + std::fabs(a.values[i + 1]) * kStepRounding);
    }
    return s;
}

OneSide Infinity(double towards) { return {towards > 0 ? Approach::PlusInfinity : Approach::MinusInfinity, 0, 0}; }

OneSide Oscillation() { return {Approach::Oscillates, 0, 0}; }

// How far value i may be from the limit. The steps left after it add up to
// this one times r / (1 - r), r the ratio of the last two steps; two steps,
// since the floats near `from` can make one step small by chance.
double DistanceToLimit(const Walk& a, size_t i) {
    const std::vector<double>& v = a.values;
    const double step = std::fabs(v[i] - v[i - 1]);
    const double before = i >= 2 ? std::fabs(v[i - 1] - v[i - 2]) : step / kAssumedRatio;
    const double ratio = before > 0 ? step / before : kAssumedRatio;
    const double r = std::min(ratio, kLargestRatio);
    double e = (step + before) * std::max(1.0, r / (1 - r)) + 2 * a.errors[i];
    if (ratio >= kSlowRatio) e = std::max(e, std::fabs(v[i] - v[0]) + 2 * a.errors[i]);
    return e;
}

// The value whose distance to the limit is least (the nearest of equals):
// closer in, rounding takes over.
size_t BestValue(const Walk& a, double& best_error) {
    size_t best = a.size() - 1;
    best_error = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < a.size(); ++i) {
        const double e = DistanceToLimit(a, i);
        if (e <= best_error) {
            best = i;
            best_error = e;
        }
    }
    return best;
}

// True when h at the check distances stays as near the limit as its bound.
bool ChecksAgree(const FreshFunction& h, float from, int side, float distance, const OneSide& limit, double error) {
    for (const float f : kCheckFractions) {
        const float x = from + static_cast<float>(side) * distance * f;
        const Evaluated e = h.At(x);
        if (x == from || !e.defined) continue;
        if (std::fabs(static_cast<double>(e.y) - limit.value) > 2 * error + 2 * e.error) return false;
    }
    return true;
}

// The limit the values settle on. `monotone`: they move one way only, so
// they cannot oscillate, however loosely the limit is known.
OneSide Settled(const FreshFunction& h, const Walk& a, float from, int side, bool monotone) {
    double error = 0;
    const size_t best = BestValue(a, error);
    const OneSide limit{Approach::Finite, static_cast<float>(a.values[best]), static_cast<float>(error)};
    if (!monotone && error > kOscillationSpread * a.magnitude && error > kNegligibleError) return Oscillation();
    if (!ChecksAgree(h, from, side, a.distances[best], limit, error)) return Oscillation();
    return limit;
}

// Still moving one way with steps that do not shrink, and grown well beyond
// where they started: no bound.
bool GrowsWithoutBound(const Walk& a, const Steps& s, bool one_way) {
    const bool grown = std::fabs(a.values.back()) >= kGrowth * std::fabs(a.values.front());
    return one_way && grown && (a.lost || std::fabs(s.step.back()) >= kSteadySteps * std::fabs(s.step.front()));
}

// The later half of the tail spreads much less than the earlier half.
bool SpreadShrinks(const Walk& a, const Steps& s) {
    const size_t middle = s.first + (s.tail + 1) / 2;
    auto range = [&](size_t begin, size_t end) {
        const auto [lo, hi] = std::minmax_element(a.values.begin() + static_cast<std::ptrdiff_t>(begin),
                                                  a.values.begin() + static_cast<std::ptrdiff_t>(end));
        return *hi - *lo;
    };
    const double early = range(s.first, middle + 1);
    const double late = range(middle, a.size());
    const size_t late_from = std::min(middle - s.first, s.slack.size() - 1);
    const double late_slack =
        *std::max_element(s.slack.begin() + static_cast<std::ptrdiff_t>(late_from), s.slack.end());
    return late <= kSettledSpread * early + late_slack;
}

}  // namespace

OneSide OneSidedLimit(const FreshFunction& h, float from, int side, float start, bool inclusive) {
    const Walk a = WalkIn(h, from, side, start, inclusive);
    const size_t n = a.size();
    if (n == 0) return {};
    if (a.lost && std::fabs(a.values.back()) > kUnbounded) return Infinity(a.values.back());
    if (n == 1) return {Approach::Finite, static_cast<float>(a.values[0]), static_cast<float>(2 * a.errors[0])};
    const Steps s = TailSteps(a);
    if (s.All([](double step, double e) { return std::fabs(step) <= e; })) return Settled(h, a, from, side, false);
    const bool trend = s.step.size() >= kTrendSteps;
    const bool rising = trend && s.All([](double step, double e) { return step > e; });
    const bool falling = trend && s.All([](double step, double e) { return step < -e; });
    if (GrowsWithoutBound(a, s, rising || falling)) return {rising ? Approach::PlusInfinity : Approach::MinusInfinity};
    if (a.lost) return {};                                          // the values end before they settle
    if (rising || falling) return Settled(h, a, from, side, true);  // one way, ever more slowly
    if (SpreadShrinks(a, s)) return Settled(h, a, from, side, false);
    return Oscillation();
}

}  // namespace velunis
