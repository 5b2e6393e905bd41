// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/fresh_function.h"

#include <cmath>

#include "expr/compiler.h"
#include "expr/evaluator.h"

namespace velunis {

FreshFunction::FreshFunction(const std::string& text) {
    std::string scratch = text;
    float status = 0;
    CompileExpression(expr_, scratch, status);
    compiled_ = status == 0;
}

bool FreshFunction::At(float x, float& y) const {
    if (!compiled_ || !std::isfinite(x)) return false;
    float status = 10;
    float value = 0;
    EvaluateExpression(expr_, x, value, status);
    if (status != 10 || !std::isfinite(value)) return false;
    y = value;
    return true;
}

}  // namespace velunis
