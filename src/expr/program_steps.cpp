// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/program_steps.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "expr/function_table.h"
#include "expr/operations.h"
#include "platform/checked_math.h"

namespace velunis {
namespace {

// Each handler ends by calling the next one with the same arguments, which
// the compiler turns into a jump; a program is a few hundred steps at most,
// so even without that the depth of calls stays small.
inline bool Next(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    // Nothing here checks for the end of the program, so its last step has to be End or Undefined,
    // the two handlers that return without calling Next.
    return step[1].handler(step + 1, acc, x, stack, y);
}

// The one place that writes *y: a run that stops with false at an earlier step leaves the caller's
// value untouched.
bool End(const EvaluationStep*, float acc, float, float*, float* y) {
    *y = acc;
    return true;
}
bool Undefined(const EvaluationStep*, float, float, float*, float*) { return false; }
// The old acc is dropped, so a value still needed as a left operand has to be saved by a Push step
// first.
bool LoadK(const EvaluationStep* step, float, float x, float* stack, float* y) {
    return Next(step, step->k, x, stack, y);
}
bool LoadX(const EvaluationStep* step, float, float x, float* stack, float* y) { return Next(step, x, x, stack, y); }
// `stack` points at the next free slot. The depth isn't checked, so a program may hold at most
// kMaxProgramStack values at once, the size of the array in RunProgram.
bool Push(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    *stack = acc;
    return Next(step, acc, x, stack + 1, y);
}

// a^2 is exact in double, so this is the power's own result.
inline bool Square(float a, float& out) { return TryStoreFloat(static_cast<double>(a) * static_cast<double>(a), out); }

// With X set the operand is x itself, which saves a LoadX step; acc is then ignored and
// overwritten.
template <bool X>
bool SquareStep(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    float r;
    if (!Square(X ? x : acc, r)) return false;
    return Next(step, r, x, stack, y);
}

// P is the number of the SmallPower, which lets the tables below be indexed by `which` directly.
template <size_t P, bool X>
bool SmallPowerStep(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    float r;
    if (!TrySmallPower<static_cast<SmallPower>(P)>(X ? x : acc, r)) return false;
    return Next(step, r, x, stack, y);
}

template <size_t F, bool X>
bool FunctionStep(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    float r;
    if (!kFunctionTable[F].kernel(X ? x : acc, r)) return false;
    return Next(step, r, x, stack, y);
}

using OperatorKernel = bool (*)(float, float, float&);

// Operand forms in the order of StepCode within each operator's block.
enum Form : int { kAccK, kAccX, kStackAcc, kKAcc, kXAcc, kXK, kFormCount };

// (x + 1) / (x - 1) at x = 3: the sum 4 is pushed, acc becomes 2, and the division in form
// kStackAcc takes 4 back as its left operand, giving 2.
template <OperatorKernel Op, int form>
bool BinaryStep(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    float r;
    bool ok;
    // Exactly one of these branches is compiled for a form in 0..5. Operand order counts for
    // minus, divide and power: with acc = 5 and k = 2, TrySub gives 3 as kAccK but -3 as kKAcc.
    if constexpr (form == kAccK) ok = Op(acc, step->k, r);
    if constexpr (form == kAccX) ok = Op(acc, x, r);
    // The decrement changes the pointer handed to Next, so the slot is free again for the
    // following steps.
    if constexpr (form == kStackAcc) ok = Op(*--stack, acc, r);
    if constexpr (form == kKAcc) ok = Op(step->k, acc, r);
    if constexpr (form == kXAcc) ok = Op(x, acc, r);
    if constexpr (form == kXK) ok = Op(x, step->k, r);
    if (!ok) return false;
    return Next(step, r, x, stack, y);
}

// Entry i is the handler for form i, so the order of Form fixes the layout of the table.
template <OperatorKernel Op, size_t... forms>
constexpr std::array<StepHandler, kFormCount> FormsOf(std::index_sequence<forms...>) {
    return {BinaryStep<Op, static_cast<int>(forms)>...};
}
template <OperatorKernel Op>
constexpr std::array<StepHandler, kFormCount> kForms = FormsOf<Op>(std::make_index_sequence<kFormCount>());

template <bool X, size_t... functions>
constexpr std::array<StepHandler, kFunctionCount> FunctionsOf(std::index_sequence<functions...>) {
    return {FunctionStep<functions, X>...};
}
template <bool X>
constexpr std::array<StepHandler, kFunctionCount> kFunctionSteps =
    FunctionsOf<X>(std::make_index_sequence<kFunctionCount>());

template <bool X, size_t... powers>
constexpr std::array<StepHandler, kSmallPowerCount> SmallPowersOf(std::index_sequence<powers...>) {
    return {SmallPowerStep<powers, X>...};
}
template <bool X>
constexpr std::array<StepHandler, kSmallPowerCount> kSmallPowerSteps =
    SmallPowersOf<X>(std::make_index_sequence<kSmallPowerCount>());

// Indexed by operator, Plus to Power, as in StepCode.
constexpr std::array<const std::array<StepHandler, kFormCount>*, 5> kBinarySteps = {
    &kForms<TryAdd>, &kForms<TrySub>, &kForms<TryMul>, &kForms<TryDiv>, &kForms<TryPow>};

// Fused steps. A fused step applies its parts without the finiteness check
// between them: every part is a square, a sum, a difference, a product or a
// quotient by a finite divisor, so an intermediate infinity reaches the end
// as an infinity or a NaN, where the one check catches it; a division by
// zero is caught where it happens, as in the plain step.

constexpr bool IsArithmetic(StepCode code) { return code >= StepCode::AddAccK && code <= StepCode::DivXK; }
constexpr int OperatorOf(StepCode code) {
    return (static_cast<int>(code) - static_cast<int>(StepCode::AddAccK)) / kFormCount;
}
constexpr int FormOf(StepCode code) {
    return (static_cast<int>(code) - static_cast<int>(StepCode::AddAccK)) % kFormCount;
}
constexpr int kDivide = 3;

// The value of a plain square or arithmetic step, unchecked for
// finiteness; false only for a division by zero.
template <StepCode C>
inline bool Raw(float acc, float x, float*& stack, float k, float& r) {
    if constexpr (C == StepCode::Square || C == StepCode::SquareX) {
        const double v = C == StepCode::SquareX ? x : acc;
        r = static_cast<float>(v * v);
        return true;
    } else {
        constexpr int form = FormOf(C);
        float a = 0.0f, b = 0.0f;
        if constexpr (form == kAccK) a = acc, b = k;
        if constexpr (form == kAccX) a = acc, b = x;
        if constexpr (form == kStackAcc) a = *--stack, b = acc;
        if constexpr (form == kKAcc) a = k, b = acc;
        if constexpr (form == kXAcc) a = x, b = acc;
        if constexpr (form == kXK) a = x, b = k;
        constexpr int op = OperatorOf(C);
        if constexpr (op == 0) r = a + b;
        if constexpr (op == 1) r = a - b;
        if constexpr (op == 2) r = a * b;
        if constexpr (op == kDivide) {
            if (b == 0.0f || !std::isfinite(b)) return false;
            r = a / b;
        }
        return true;
    }
}

// What may come first in a fused step: a square, or any arithmetic step that
// does not pop the stack.
constexpr bool FusesFirst(StepCode code) {
    if (code == StepCode::Square || code == StepCode::SquareX) return true;
    return IsArithmetic(code) && OperatorOf(code) <= kDivide && FormOf(code) != kStackAcc;
}
// What may come second: a sum, difference or product in any form, or a
// quotient whose dividend is the first part's value.
constexpr bool FusesSecond(StepCode code) {
    if (!IsArithmetic(code) || OperatorOf(code) > kDivide) return false;
    return OperatorOf(code) < kDivide || FormOf(code) == kAccK || FormOf(code) == kAccX;
}
// Beside the accumulator: a square or an arithmetic step of x and a
// constant, then a sum, difference or product with the pushed value.
constexpr bool FusesBesideFirst(StepCode code) {
    return code == StepCode::SquareX || (IsArithmetic(code) && OperatorOf(code) <= kDivide && FormOf(code) == kXK);
}
constexpr bool FusesBesideSecond(StepCode code) {
    return IsArithmetic(code) && OperatorOf(code) < kDivide && FormOf(code) == kStackAcc;
}

constexpr int kCodes = static_cast<int>(StepCode::DivXK) + 1;

template <StepCode First, StepCode Second>
bool FusedStep(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    float first;
    float r;
    if (!Raw<First>(acc, x, stack, step->k, first) || !Raw<Second>(first, x, stack, step->k2, r) || !std::isfinite(r)) {
        return false;
    }
    return Next(step, r, x, stack, y);
}

template <StepCode First, StepCode Second>
bool FusedBesideStep(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    float beside;
    float r;
    // The pushed accumulator is popped again by the second part at once.
    float pushed[1] = {acc};
    float* top = pushed + 1;
    if (!Raw<First>(acc, x, stack, step->k, beside) || !Raw<Second>(beside, x, top, step->k2, r) || !std::isfinite(r)) {
        return false;
    }
    return Next(step, r, x, stack, y);
}

// Every pair of codes, the handler where the pair fuses.
template <size_t... pairs>
constexpr std::array<StepHandler, kCodes * kCodes> FusedTable(std::index_sequence<pairs...>) {
    return {[] {
        constexpr auto first = static_cast<StepCode>(pairs / kCodes);
        constexpr auto second = static_cast<StepCode>(pairs % kCodes);
        if constexpr (FusesFirst(first) && FusesSecond(second)) {
            return StepHandler{FusedStep<first, second>};
        } else {
            return StepHandler{nullptr};
        }
    }()...};
}
template <size_t... pairs>
constexpr std::array<StepHandler, kCodes * kCodes> BesideTable(std::index_sequence<pairs...>) {
    return {[] {
        constexpr auto first = static_cast<StepCode>(pairs / kCodes);
        constexpr auto second = static_cast<StepCode>(pairs % kCodes);
        if constexpr (FusesBesideFirst(first) && FusesBesideSecond(second)) {
            return StepHandler{FusedBesideStep<first, second>};
        } else {
            return StepHandler{nullptr};
        }
    }()...};
}
constexpr auto kFusedSteps = FusedTable(std::make_index_sequence<kCodes * kCodes>());
constexpr auto kBesideSteps = BesideTable(std::make_index_sequence<kCodes * kCodes>());

StepHandler PairHandler(const std::array<StepHandler, kCodes * kCodes>& table, StepCode first, StepCode second) {
    const auto a = static_cast<size_t>(first);
    const auto b = static_cast<size_t>(second);
    if (a >= kCodes || b >= kCodes) return nullptr;
    return table[a * kCodes + b];
}

// One step doing `first` then `second`, which it keeps as its parts.
EvaluationStep FusedStep(StepHandler handler, StepCode code, const EvaluationStep& first,
                         const EvaluationStep& second) {
    EvaluationStep fused;
    fused.handler = handler;
    fused.code = code;
    fused.first = first.code;
    fused.second = second.code;
    fused.k = first.k;
    fused.k2 = second.k;
    return fused;
}

}  // namespace

void FuseSteps(EvaluationProgram& program) {
    auto& steps = program.steps;
    size_t out = 0;
    size_t i = 0;
    for (; steps[i].code != StepCode::End; ++out) {
        const EvaluationStep& a = steps[i];
        const EvaluationStep& b = steps[i + 1];
        if (a.code == StepCode::Push && b.code != StepCode::End) {
            const EvaluationStep& c = steps[i + 2];
            if (StepHandler h = PairHandler(kBesideSteps, b.code, c.code); h != nullptr) {
                steps[out] = FusedStep(h, StepCode::FusedBeside, b, c);
                i += 3;
                continue;
            }
        }
        if (StepHandler h = PairHandler(kFusedSteps, a.code, b.code); h != nullptr) {
            steps[out] = FusedStep(h, StepCode::Fused, a, b);
            i += 2;
            continue;
        }
        steps[out] = steps[i];
        ++i;
    }
    steps[out] = steps[i];  // End
}

StepHandler HandlerOf(StepCode code, uint8_t which) {
    // An index outside its table falls back to entry 0. Both are worked out for every code, as
    // steps that don't use `which` may carry any value in it.
    const size_t f = which < kFunctionCount ? which : 0;
    const size_t p = which < kSmallPowerCount ? which : 0;
    switch (code) {
        case StepCode::End: return End;
        case StepCode::Undefined: return Undefined;
        case StepCode::LoadK: return LoadK;
        case StepCode::LoadX: return LoadX;
        case StepCode::Push: return Push;
        case StepCode::Square: return SquareStep<false>;
        case StepCode::SquareX: return SquareStep<true>;
        case StepCode::SmallPower: return kSmallPowerSteps<false>[p];
        case StepCode::SmallPowerX: return kSmallPowerSteps<true>[p];
        case StepCode::Function: return kFunctionSteps<false>[f];
        case StepCode::FunctionX: return kFunctionSteps<true>[f];
        // What remains has to be a binary code; a new StepCode of another sort needs its own case
        // above.
        default: break;
    }
    // The binary codes must be consecutive from AddAccK, six forms for each of five operators.
    // Offset 8, for example, gives 8 / 6 = 1, TrySub, and 8 % 6 = 2, kStackAcc. A code below
    // AddAccK would wrap to a huge index.
    const auto binary = static_cast<size_t>(code) - static_cast<size_t>(StepCode::AddAccK);
    return (*kBinarySteps[binary / kFormCount])[binary % kFormCount];
}

}  // namespace velunis
