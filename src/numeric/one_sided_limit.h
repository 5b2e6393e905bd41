// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "numeric/fresh_function.h"

namespace velunis {

// How h behaves as x tends to a point from one side.
enum class Approach { Finite, PlusInfinity, MinusInfinity, Oscillates, Undefined };
struct OneSide {
    Approach kind = Approach::Undefined;
    float value = 0;  // the limit, when finite
    float error = 0;  // how far the limit may be from `value`
};

// Evaluates h at from + side * d for d = start, start / 2, ... down to the
// resolution of floats near `from` (and at `from` itself when `inclusive`).
OneSide OneSidedLimit(const FreshFunction& h, float from, int side, float start, bool inclusive);

}  // namespace velunis
