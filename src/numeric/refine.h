// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <string>

#include "core/compiled_expression.h"

namespace velunis {

// The studies find their candidates on the stored samples and then settle
// each one on the function itself: fresh evaluations of the compiled
// formula, in the program's single precision, between two sampled columns.

// One fresh value with a bound on the rounding error its evaluation made.
struct Evaluated {
    bool defined = false;
    float y = 0;
    float error = 0;
};

// h(x) = f(x) - g(x) - offset: a function, the difference of two, or a
// function against a typed y. The formulas are compiled when it is made.
class Probe {
public:
    explicit Probe(const std::string& f, const std::string& g = "", float offset = 0);
    Evaluated At(float x) const;
    bool Compiled() const { return compiled_; }

private:
    CompiledExpression f_, g_;
    bool has_g_ = false;
    bool compiled_ = false;
    float offset_ = 0;
};

// True when |y| is no larger than what rounding alone could make of zero.
bool ZeroAtPrecision(const Evaluated& e);

// A sign change of h between a and b (a < b), bisected to neighbouring
// floats. `root` when h goes to zero there; otherwise it jumps or grows
// without bound, or has no value somewhere inside, between lo and hi.
struct SignChange {
    bool root = false;
    float x = 0;
    float lo = 0, hi = 0;
    bool gap = false;  // h has no value at x (then lo = hi = x)
};
SignChange RefineSignChange(const Probe& h, float a, float b);

// The smallest |h| on [a, b] (assumed to have one minimum there): its x when
// that minimum is zero at the program's precision, a double root.
std::optional<float> TouchingZero(const Probe& h, float a, float b);

// The steepest place of h between a and b, where a step of the samples much
// larger than its neighbours' lies: bisected by keeping the half over which
// h changes more. The bracket it ends in, for ClassifyPoint.
SignChange RefineStep(const Probe& h, float a, float b);

// A zero of h that its samples suggest: p at xp and w at xw (xp < xw) and,
// when `next`, n at xn beyond xw. A zero sample w is the zero; a sign change
// is bisected; three samples of one sign whose middle one is the smallest
// in size may hide a double root between xp and xn.
struct ZeroSamples {
    float xp, p, xw, w;
    bool next = false;
    float xn = 0, n = 0;
};
std::optional<float> ZeroNear(const Probe& h, const ZeroSamples& s);

// How h behaves as x tends to a point from one side.
enum class Approach { Finite, PlusInfinity, MinusInfinity, Oscillates, Undefined };
struct OneSide {
    Approach kind = Approach::Undefined;
    float value = 0;  // the limit, when finite
    float error = 0;  // how far the limit may be from `value`
};

// Evaluates h at from + side * d for d = start, start / 2, ... down to the
// resolution of floats near `from` (and at `from` itself when `inclusive`).
OneSide OneSidedLimit(const Probe& h, float from, int side, float start, bool inclusive);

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
PointClass ClassifyPoint(const Probe& h, float left, float right, float start, bool inclusive);

// The largest (or smallest) h on [a, b], assumed to have one peak there,
// and what kind of point it is: a true peak is Continuous; a pole or a jump
// draws the search to itself. nullopt when h has no value on the way.
struct Peak {
    float x = 0;
    float y = 0;
    float lo = 0, hi = 0;  // the final bracket around x
    PointClass at;         // of x; when h had no value at x, of its two sides
};
std::optional<Peak> RefinePeak(const Probe& h, float a, float b, bool maximum, float start);

// The x in [a, b] where the second difference with spacing e changes sign,
// given opposite signs at a and b; nullopt when h has no value on the way.
std::optional<float> RefineConcavityChange(const Probe& h, float a, float b, float e);

}  // namespace velunis
