// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/compiled_expression.h"
#include "core/program_state.h"
#include "expr/program_steps.h"

namespace velunis {

// The value of the compiled expression at x. The caller sets CalcStatus to
// 10 first; when the formula has no value at x (any arithmetic fault of the
// evaluation) CalcStatus becomes 11 and y carries no meaning. CalcStatus is
// not written otherwise. `expr` must come from a compile with status 0.
inline void EvaluateExpression(const CompiledExpression& expr, float x, float& y, float& CalcStatus);

// The same value by reducing a copy of the token list in place, step by
// step. EvaluateExpression runs the program the compiler recorded from this
// reduction; this form stays as the reference it must equal.
void EvaluateByReduction(const CompiledExpression& expr, float x, float& y, float& CalcStatus);

// Inline, as the plot and the studies call it at every column: the
// recorded program runs without a call in between.
inline void EvaluateExpression(const CompiledExpression& expr, float x, float& y, float& CalcStatus) {
    const EvaluationProgram& program = expr.program;
    if (program.kind == ProgramKind::Steps) {
        if (!RunProgram(program, x, y)) CalcStatus = kStatusUndefined;
    } else if (program.kind == ProgramKind::Constant) {
        y = program.constant;
    } else {
        EvaluateByReduction(expr, x, y, CalcStatus);
    }
}

}  // namespace velunis
