// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/compiled_expression.h"

namespace velunis {

// Records the program of `expr` from its token list.
void BuildEvaluationProgram(CompiledExpression& expr);

}  // namespace velunis
