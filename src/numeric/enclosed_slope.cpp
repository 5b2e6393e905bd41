// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/enclosed_slope.h"

#include "numeric/enclosed_features.h"

#include <cmath>
#include <limits>

namespace velunis {

namespace {

// An enclosure narrower than this share of its value (or than the absolute
// floor, for a derivative about zero) gives the shown digits.
constexpr double kNarrowShare = 1e-6;
constexpr double kNarrowFloor = 1e-9;
// Distances tried on each side of a point without a certain derivative.
constexpr int kSideLevels = 24;

EnclosureOrder OrderOf(int order) { return order == 1 ? EnclosureOrder::Slope : EnclosureOrder::Second; }

// The derivative's enclosure at x, empty when it is not certain there.
Interval DerivativeAt(const FreshFunction& h, double x, int order) {
    const Enclosure e = EncloseAt(h, x, OrderOf(order));
    if (order == 1) return e.SlopeCertain() ? e.first : Interval::Empty();
    return e.SecondCertain() ? e.second : Interval::Empty();
}

bool Apart(const Interval& a, const Interval& b) { return a.hi < b.lo || b.hi < a.lo; }

}  // namespace

std::optional<Slope> EnclosedSlopeAt(const FreshFunction& h, double x, double step, int order) {
    const Interval at = DerivativeAt(h, x, order);
    if (!at.IsEmpty()) {
        if (!at.IsBounded() || at.Width() > kNarrowShare * std::fabs(at.Mid()) + kNarrowFloor) return std::nullopt;
        // Beyond single precision the program has no number to show.
        if (!(at.Magnitude() <= std::numeric_limits<float>::max())) return std::nullopt;
        return Slope{SlopeKind::Finite, static_cast<float>(at.Mid()), 0};
    }
    // Each side at shrinking distances: two certain values that stay apart
    // down to the nearest distance are two one-sided derivatives.
    bool apart = false;
    double d = step;
    for (int i = 0; i < kSideLevels; ++i, d /= 2) {
        const Interval left = DerivativeAt(h, x - d, order), right = DerivativeAt(h, x + d, order);
        if (left.IsEmpty() || right.IsEmpty() || !left.IsBounded() || !right.IsBounded()) return std::nullopt;
        apart = Apart(left, right);
        if (!apart) return std::nullopt;
    }
    if (apart) return Slope{SlopeKind::None, 0, 0};
    return std::nullopt;
}

}  // namespace velunis
