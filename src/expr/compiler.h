// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "core/compiled_expression.h"

namespace velunis {

// Checks one formula and turns it into the compiled expression. `text` is a
// scratch copy of the formula in CP437 (the compiler rewrites it; its content
// afterwards is of no use). CalcStatus becomes 0 when the formula compiled,
// otherwise the syntax error: 1 a ")" without its "(", 2 an unknown function
// name, 3 a character outside the language, 4 a "(" left open, 5 a misplaced
// operator or parenthesis, 7 a misplaced character or decimal point. After a
// 7 `expr` is unchanged; after any other error it must not be evaluated.
void CompileExpression(CompiledExpression& expr, std::string& text, float& CalcStatus);

}  // namespace velunis
