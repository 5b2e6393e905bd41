// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "core/compiled_expression.h"

namespace velunis {

// The tag of token k as text: "" for a number or an empty slot, "X", an
// operator, "(" or ")", or the function's tag ("SR", "ASR", ...).
std::string TokenTag(const CompiledExpression& expr, int k);

}  // namespace velunis
