// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/enclosed_slope.h"

#include "numeric/enclosed_features.h"

#include <algorithm>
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

// Where the enclosure at x cannot tell, the forms of h' on each side of x
// (expr/power_form.h) may: h continuous at x, and h' tending on each side
// to one number (a form a + t^e c, e > 0, with a a point), or growing
// without bound with one sign. Two equal limits are the derivative; two
// limits apart, or growths of opposite signs, none; growths of one sign a
// vertical tangent. nullopt when the forms do not tell.
std::optional<Slope> SlopeFromForms(const FreshFunction& h, double x, double step) {
    const double reach = std::max({step * 0x1p-20, std::fabs(x) * 0x1p-40, 0x1p-1000});
    const Enclosure around = h.EncloseRaw({x - reach, x + reach});
    if (!around.CertainlyContinuous()) return std::nullopt;
    PowerForms forms(x - reach, x + reach, x);
    struct Side {
        bool grows = false;
        int sign = 0;
        Interval limit;
    };
    Side sides[2];
    for (int i = 0; i < 2; ++i) {
        const std::optional<PowerForm> f = h.SlopeFormNear(forms, i == 0 ? -1 : 1);
        if (!f) return std::nullopt;
        if (f->e < 0) {
            if (!FormGrows(*f)) return std::nullopt;
            sides[i] = {true, f->c.lo > 0 ? 1 : -1, Interval::Whole()};
        } else if (f->e > 0 || (f->c.lo == 0 && f->c.hi == 0)) {
            sides[i].limit = f->a;
        } else {
            return std::nullopt;
        }
    }
    // Left of x, t grows as x falls: a slope form's sign is the slope's.
    if (sides[0].grows && sides[1].grows) {
        if (sides[0].sign == sides[1].sign) return Slope{SlopeKind::Unbounded, 0, sides[0].sign};
        return Slope{SlopeKind::None, 0, 0};
    }
    if (sides[0].grows || sides[1].grows) return Slope{SlopeKind::None, 0, 0};
    if (Apart(sides[0].limit, sides[1].limit)) return Slope{SlopeKind::None, 0, 0};
    const Interval& l = sides[0].limit;
    if (l.IsPoint() && l.lo == sides[1].limit.lo && l.hi == sides[1].limit.hi &&
        std::fabs(l.lo) <= std::numeric_limits<float>::max()) {
        return Slope{SlopeKind::Finite, static_cast<float>(l.lo), 0};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Slope> EnclosedSlopeAt(const FreshFunction& h, double x, double step, int order) {
    const Interval at = DerivativeAt(h, x, order);
    if (!at.IsEmpty()) {
        if (!at.IsBounded() || at.Width() > kNarrowShare * std::fabs(at.Mid()) + kNarrowFloor) return std::nullopt;
        // Beyond single precision the program has no number to show.
        if (!(at.Magnitude() <= std::numeric_limits<float>::max())) return std::nullopt;
        return Slope{SlopeKind::Finite, static_cast<float>(at.Mid()), 0};
    }
    if (order == 1) {
        if (const std::optional<Slope> by_forms = SlopeFromForms(h, x, step)) return by_forms;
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
