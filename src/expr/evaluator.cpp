#include "expr/evaluator.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "expr/operations.h"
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

// a^2 is exact in double, so this is the power's own result.
inline bool Square(float a, float& out) { return TryStoreFloat(static_cast<double>(a) * static_cast<double>(a), out); }

bool RunProgram(const EvaluationProgram& program, float x, float& y) {
    if (program.uses_x && !std::isfinite(x)) return false;
    std::array<float, kMaxProgramStack> stack;
    size_t top = 0;
    float acc = 0.0f;
    for (const EvaluationStep* step = program.steps.data();; ++step) {
        const float k = step->k;
        // Every step leaves its value in r; acc takes it only when the step
        // did not fault, so acc stays in a register.
        float r = acc;
        bool ok = true;
        switch (step->code) {
            case StepCode::End: y = acc; return true;
            case StepCode::Undefined: return false;
            case StepCode::LoadK: r = k; break;
            case StepCode::LoadX: r = x; break;
            case StepCode::Push: stack[top++] = acc; break;
            case StepCode::Square: ok = Square(acc, r); break;
            case StepCode::SquareX: ok = Square(x, r); break;
            case StepCode::Function: ok = ApplyFunction(static_cast<FunctionCode>(step->function), acc, r); break;

            case StepCode::AddAccK: ok = TryAdd(acc, k, r); break;
            case StepCode::AddAccX: ok = TryAdd(acc, x, r); break;
            case StepCode::AddStackAcc: ok = TryAdd(stack[--top], acc, r); break;
            case StepCode::AddKAcc: ok = TryAdd(k, acc, r); break;
            case StepCode::AddXAcc: ok = TryAdd(x, acc, r); break;
            case StepCode::AddXK: ok = TryAdd(x, k, r); break;

            case StepCode::SubAccK: ok = TrySub(acc, k, r); break;
            case StepCode::SubAccX: ok = TrySub(acc, x, r); break;
            case StepCode::SubStackAcc: ok = TrySub(stack[--top], acc, r); break;
            case StepCode::SubKAcc: ok = TrySub(k, acc, r); break;
            case StepCode::SubXAcc: ok = TrySub(x, acc, r); break;
            case StepCode::SubXK: ok = TrySub(x, k, r); break;

            case StepCode::MulAccK: ok = TryMul(acc, k, r); break;
            case StepCode::MulAccX: ok = TryMul(acc, x, r); break;
            case StepCode::MulStackAcc: ok = TryMul(stack[--top], acc, r); break;
            case StepCode::MulKAcc: ok = TryMul(k, acc, r); break;
            case StepCode::MulXAcc: ok = TryMul(x, acc, r); break;
            case StepCode::MulXK: ok = TryMul(x, k, r); break;

            case StepCode::DivAccK: ok = TryDiv(acc, k, r); break;
            case StepCode::DivAccX: ok = TryDiv(acc, x, r); break;
            case StepCode::DivStackAcc: ok = TryDiv(stack[--top], acc, r); break;
            case StepCode::DivKAcc: ok = TryDiv(k, acc, r); break;
            case StepCode::DivXAcc: ok = TryDiv(x, acc, r); break;
            case StepCode::DivXK: ok = TryDiv(x, k, r); break;

            case StepCode::PowAccK: ok = TryPow(acc, k, r); break;
            case StepCode::PowAccX: ok = TryPow(acc, x, r); break;
            case StepCode::PowStackAcc: ok = TryPow(stack[--top], acc, r); break;
            case StepCode::PowKAcc: ok = TryPow(k, acc, r); break;
            case StepCode::PowXAcc: ok = TryPow(x, acc, r); break;
            case StepCode::PowXK: ok = TryPow(x, k, r); break;
        }
        if (!ok) return false;
        acc = r;
    }
}

}  // namespace

void EvaluateExpression(const CompiledExpression& expr, float x, float& y, float& CalcStatus) {
    if (!expr.program.built) {
        EvaluateByReduction(expr, x, y, CalcStatus);
        return;
    }
    if (!RunProgram(expr.program, x, y)) CalcStatus = kUndefined;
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
