// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/evaluator.h"

#include "expr/function_table.h"
#include "expr/operations.h"
#include "expr/program_steps.h"
#include "expr/reduction.h"
#include "platform/checked_math.h"

namespace velunis {
namespace {

// The reduction's value domain of the plain evaluation.
class FloatArithmetic {
public:
    using Value = float;

    explicit FloatArithmetic(float x) : x_(x) {}

    float Zero() { return 0.0f; }
    float Literal(float v) { return v; }
    float Variable() {
        // The range check happens at the read, so an unusable x counts as a fault only if the
        // reduction asks for the variable.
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
        // A faulting kernel leaves r untouched, so LN( of -1 with old = 5 hands back 5 and only
        // the flag tells.
        float r = old;
        if (!ApplyFunction(function, a, r)) faulted_ = true;
        return r;
    }

    bool faulted() const { return faulted_; }

private:
    float x_;
    // Set by a fault and never cleared, so each evaluation needs a fresh object.
    bool faulted_ = false;
};

}  // namespace

void EvaluateByReduction(const CompiledExpression& expr, float x, float& y, float& CalcStatus) {
    FloatArithmetic arithmetic(x);
    Reduction<FloatArithmetic> reduction(expr, arithmetic);
    float result = 0.0f;
    const bool reduced = reduction.Run(result);
    // A fault only raises the flag while values keep flowing, so a completed run must still be
    // checked before y is written.
    if (!reduced || arithmetic.faulted()) {
        CalcStatus = kStatusUndefined;
        return;
    }
    y = result;
}

}  // namespace velunis
