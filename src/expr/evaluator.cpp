// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/evaluator.h"

#include "expr/operations.h"
#include "expr/program_steps.h"
#include "expr/reduction.h"
#include "platform/checked_math.h"

namespace velunis {
namespace {

// What the fault handler does to a fault during an evaluation.
constexpr float kUndefined = 11.0f;

// The reduction's value domain of the plain evaluation.
class FloatArithmetic {
public:
    using Value = float;

    explicit FloatArithmetic(float x) : x_(x) {}

    float Zero() { return 0.0f; }
    float Literal(float v) { return v; }
    float Variable() {
        float stored = 0.0f;
        if (!TryStoreFloat(static_cast<double>(x_), stored)) faulted_ = true;
        return stored;
    }
    float Binary(TokenKind op, float a, float b) {
        float r = a;
        if (!ApplyOperator(op, a, b, r)) faulted_ = true;
        return r;
    }
    float Function(FunctionCode function, float old, float a) {
        float r = old;
        if (!ApplyFunction(function, a, r)) faulted_ = true;
        return r;
    }

    bool faulted() const { return faulted_; }

private:
    float x_;
    bool faulted_ = false;
};

}  // namespace

void EvaluateExpression(const CompiledExpression& expr, float x, float& y, float& CalcStatus) {
    const EvaluationProgram& program = expr.program;
    if (program.kind == ProgramKind::Steps) {
        if (!RunProgram(program, x, y)) CalcStatus = kUndefined;
    } else if (program.kind == ProgramKind::Constant) {
        y = program.constant;
    } else {
        EvaluateByReduction(expr, x, y, CalcStatus);
    }
}

void EvaluateByReduction(const CompiledExpression& expr, float x, float& y, float& CalcStatus) {
    FloatArithmetic arithmetic(x);
    Reduction<FloatArithmetic> reduction(expr, arithmetic);
    float result = 0.0f;
    const bool reduced = reduction.Run(result);
    if (!reduced || arithmetic.faulted()) {
        CalcStatus = kUndefined;
        return;
    }
    y = result;
}

}  // namespace velunis
