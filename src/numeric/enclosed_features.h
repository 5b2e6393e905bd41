// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <vector>

#include "numeric/fresh_function.h"
#include "numeric/point_kind.h"

namespace velunis {

// The features of a function between two abscissas, each proved on
// enclosures and given with the bracket that holds it. `step` is the
// spacing of the sampled columns: the features are looked for on that grid
// and then settled by bisection; pieces narrower than a small share of it
// are not split further.

// h enclosed over [lo, hi] (mean value form included) and at a point.
inline Enclosure EncloseOver(const FreshFunction& h, double lo, double hi,
                             EnclosureOrder order = EnclosureOrder::Value) {
    return h.Enclose({lo, hi}, order);
}
inline Enclosure EncloseAt(const FreshFunction& h, double x, EnclosureOrder order = EnclosureOrder::Value) {
    return h.Enclose(Interval::Point(x), order);
}

// The sign an enclosure proves: +1 or -1 when it lies on one side of 0,
// 0 when it holds 0 or is empty.
int ProvedSign(const Interval& v);

struct Bracket {
    double lo = 0, hi = 0;
    double Mid() const { return 0.5 * lo + 0.5 * hi; }
};

// The zeros of h on [a, b]: a sign change of a continuous h, or h = 0
// enclosed where h' excludes 0 (then one zero); where neither can be shown
// on the narrowest pieces, a piece whose bounded enclosure holds 0 (a double
// root, a root at an end of the domain). Left to right.
std::vector<Bracket> EnclosedRoots(const FreshFunction& h, double a, double b, double step);

// The points of [a, b] where h is not certainly continuous though it has
// values beside them: a pole, a jump, a point without value, an end of the
// domain. Each is the narrowest bracket the enclosures leave.
std::vector<Bracket> EnclosedBreaks(const FreshFunction& h, double a, double b, double step);

// What kind of point a break is, from point enclosures on each side at
// shrinking distances (from `step` down to the bracket itself).
PointClass ClassifyBreak(const FreshFunction& h, const Bracket& at, double step);

// Where the derivative of the given order (1: extrema, 2: inflection points)
// changes sign between two grid points, with h continuous and bounded
// between them. `rising` when it goes from - to + (a minimum, or concave to
// convex).
struct Turn {
    Bracket at;
    bool rising = false;
};
std::vector<Turn> EnclosedTurns(const FreshFunction& h, double a, double b, double step, int order);

}  // namespace velunis
