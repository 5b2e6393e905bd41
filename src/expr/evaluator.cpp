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

// The operators once more, inline for the program: every value the program
// holds is finite (x is checked before the first step, constants when
// compiling, and every result when it is made), which leaves the overflow
// and zero-divisor checks of the number layer.
inline bool Add(float a, float b, float& out) {
    out = a + b;
    return std::isfinite(out);
}
inline bool Sub(float a, float b, float& out) {
    out = a - b;
    return std::isfinite(out);
}
inline bool Mul(float a, float b, float& out) {
    out = a * b;
    return std::isfinite(out);
}
inline bool Div(float a, float b, float& out) {
    if (b == 0.0f) return false;
    out = a / b;
    return std::isfinite(out);
}
inline bool Pow(float a, float b, float& out) { return TryPow(a, b, out); }
// a^2 is exact in double, so this is the power's own result.
inline bool Square(float a, float& out) {
    const double a_d = a;
    out = static_cast<float>(a_d * a_d);
    return !std::isinf(out);
}

bool RunProgram(const EvaluationProgram& program, float x, float& y) {
    if (program.uses_x && !std::isfinite(x)) return false;
    std::array<float, kMaxProgramStack> stack;
    size_t top = 0;
    float acc = 0.0f;
    for (const EvaluationStep* step = program.steps.data();; ++step) {
        bool ok = true;
        const float k = step->k;
        switch (step->code) {
            case StepCode::End: y = acc; return true;
            case StepCode::Undefined: return false;
            case StepCode::LoadK: acc = k; break;
            case StepCode::LoadX: acc = x; break;
            case StepCode::Push: stack[top++] = acc; break;
            case StepCode::Square: ok = Square(acc, acc); break;
            case StepCode::SquareX: ok = Square(x, acc); break;
            case StepCode::Function: ok = KernelOf(static_cast<FunctionCode>(step->function))(acc, acc); break;

            case StepCode::AddAccK: ok = Add(acc, k, acc); break;
            case StepCode::AddAccX: ok = Add(acc, x, acc); break;
            case StepCode::AddStackAcc: ok = Add(stack[--top], acc, acc); break;
            case StepCode::AddKAcc: ok = Add(k, acc, acc); break;
            case StepCode::AddXAcc: ok = Add(x, acc, acc); break;
            case StepCode::AddXK: ok = Add(x, k, acc); break;

            case StepCode::SubAccK: ok = Sub(acc, k, acc); break;
            case StepCode::SubAccX: ok = Sub(acc, x, acc); break;
            case StepCode::SubStackAcc: ok = Sub(stack[--top], acc, acc); break;
            case StepCode::SubKAcc: ok = Sub(k, acc, acc); break;
            case StepCode::SubXAcc: ok = Sub(x, acc, acc); break;
            case StepCode::SubXK: ok = Sub(x, k, acc); break;

            case StepCode::MulAccK: ok = Mul(acc, k, acc); break;
            case StepCode::MulAccX: ok = Mul(acc, x, acc); break;
            case StepCode::MulStackAcc: ok = Mul(stack[--top], acc, acc); break;
            case StepCode::MulKAcc: ok = Mul(k, acc, acc); break;
            case StepCode::MulXAcc: ok = Mul(x, acc, acc); break;
            case StepCode::MulXK: ok = Mul(x, k, acc); break;

            case StepCode::DivAccK: ok = Div(acc, k, acc); break;
            case StepCode::DivAccX: ok = Div(acc, x, acc); break;
            case StepCode::DivStackAcc: ok = Div(stack[--top], acc, acc); break;
            case StepCode::DivKAcc: ok = Div(k, acc, acc); break;
            case StepCode::DivXAcc: ok = Div(x, acc, acc); break;
            case StepCode::DivXK: ok = Div(x, k, acc); break;

            case StepCode::PowAccK: ok = Pow(acc, k, acc); break;
            case StepCode::PowAccX: ok = Pow(acc, x, acc); break;
            case StepCode::PowStackAcc: ok = Pow(stack[--top], acc, acc); break;
            case StepCode::PowKAcc: ok = Pow(k, acc, acc); break;
            case StepCode::PowXAcc: ok = Pow(x, acc, acc); break;
            case StepCode::PowXK: ok = Pow(x, k, acc); break;
        }
        if (!ok) return false;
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
