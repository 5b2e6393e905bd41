// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "numeric/fresh_function.h"

namespace velunis {

// What a derivative of the study function does at a point, told from fresh
// evaluations on each side at shrinking distances (h, h/2, h/4, ...) rather
// than from the samples around it.
enum class SlopeKind {
    Finite,     // both sides (or the only side) settle on one number: `value`
    Unbounded,  // the quotients grow without bound on a side: `sign` +1 or -1
    None,       // the sides disagree (a kink, a cusp), oscillate, or x has no neighbours with values
};

struct Slope {
    SlopeKind kind = SlopeKind::None;
    float value = 0;
    int sign = 0;
};

// The slope of f at x, where f(x) = y, starting from the distance `h`
// (the plot step in world units). A vertical tangent, or one side only that
// grows without bound, is Unbounded; sides that both grow but with opposite
// signs (a cusp) are None.
Slope SlopeAt(const FreshValues& f, float x, float y, float h);

// The second derivative from the symmetric second differences at shrinking
// distances. None where the slope itself is not Finite from both sides (a
// kink between the two sides, an end of the domain) or where the
// differences do not settle.
Slope SecondDerivativeAt(const FreshValues& f, float x, float y, float h);

}  // namespace velunis
