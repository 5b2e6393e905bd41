// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/compiled_expression.h"

namespace velunis {

// The value of the compiled expression at x. The caller sets CalcStatus to
// 10 first; when the formula has no value at x (any arithmetic fault of the
// evaluation) CalcStatus becomes 11 and y carries no meaning. CalcStatus is
// not written otherwise. `expr` must come from a compile with status 0.
void EvaluateExpression(const CompiledExpression& expr, float x, float& y, float& CalcStatus);

// The same value by reducing a copy of the token list in place, step by
// step. EvaluateExpression runs the program the compiler recorded from this
// reduction; this form stays as the reference it must equal.
void EvaluateByReduction(const CompiledExpression& expr, float x, float& y, float& CalcStatus);

}  // namespace velunis
