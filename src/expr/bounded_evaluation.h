// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/compiled_expression.h"

namespace velunis {

// A value of the formula and a first-order bound on the error that the
// rounding of its literals and of every operation has put into it.
struct BoundedValue {
    float v = 0;
    double e = 0;
};

// What storing r in single precision may have moved it by: half a unit in
// its last place.
double StoredRounding(float r);

// The value of the compiled expression at x by the step-by-step reduction,
// with its bound; false when the formula has no value there.
bool EvaluateBounded(const CompiledExpression& expr, float x, BoundedValue& out);

}  // namespace velunis
