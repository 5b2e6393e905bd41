// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>

#include "numeric/fresh_function.h"
#include "numeric/one_sided_limit.h"

namespace velunis {

// The studies find their candidates on the stored samples and then settle
// each one on the function itself: fresh evaluations of the compiled
// formula, in the program's single precision, between two sampled columns.

// A sign change of h between a and b (a < b), bisected to neighbouring
// floats. `root` when h goes to zero there; otherwise it jumps or grows
// without bound, or has no value somewhere inside, between lo and hi.
struct SignChange {
    bool root = false;
    float x = 0;
    float lo = 0, hi = 0;
    bool gap = false;  // h has no value at x (then lo = hi = x)
};
SignChange RefineSignChange(const FreshFunction& h, float a, float b);

// The smallest |h| on [a, b] (assumed to have one minimum there): its x when
// that minimum is zero at the program's precision, a double root.
std::optional<float> TouchingZero(const FreshFunction& h, float a, float b);

// The steepest place of h between a and b, where a step of the samples much
// larger than its neighbours' lies: bisected by keeping the half over which
// h changes more. The bracket it ends in, for ClassifyPoint.
SignChange RefineStep(const FreshFunction& h, float a, float b);

// A zero of h that its samples suggest: p at xp and w at xw (xp < xw) and,
// when `next`, n at xn beyond xw. A zero sample w is the zero; a sign change
// is bisected; three samples of one sign whose middle one is the smallest
// in size may hide a double root between xp and xn.
struct ZeroSamples {
    float xp, p, xw, w;
    bool next = false;
    float xn = 0, n = 0;
};
std::optional<float> ZeroNear(const FreshFunction& h, const ZeroSamples& s);

// What kind of point x0 is, from its two one-sided behaviours. The left side
// is approached up to `left`, the right side down to `right` (both x0 for a
// point itself; two neighbouring floats for a point between them).
enum class PointKind { Continuous, Removable, Pole, Jump, Oscillation };
struct PointClass {
    PointKind kind = PointKind::Continuous;
    OneSide left, right;
    float limit = 0;  // Continuous and Removable
    float limit_error = 0;
};
PointClass ClassifyPoint(const FreshFunction& h, float left, float right, float start, bool inclusive);

// The largest (or smallest) h on [a, b], assumed to have one peak there,
// and what kind of point it is: a true peak is Continuous; a pole or a jump
// draws the search to itself. nullopt when h has no value on the way.
struct Peak {
    float x = 0;
    float y = 0;
    float lo = 0, hi = 0;  // the final bracket around x
    PointClass at;         // of x; when h had no value at x, of its two sides
};
std::optional<Peak> RefinePeak(const FreshFunction& h, float a, float b, bool maximum, float start);

// The x in [a, b] where the second difference with spacing e changes sign,
// given opposite signs at a and b; nullopt when h has no value on the way.
std::optional<float> RefineConcavityChange(const FreshFunction& h, float a, float b, float e);

}  // namespace velunis
