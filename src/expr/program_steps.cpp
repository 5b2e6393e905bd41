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
    return step[1].handler(step + 1, acc, x, stack, y);
}

bool End(const EvaluationStep*, float acc, float, float*, float* y) {
    *y = acc;
    return true;
}
bool Undefined(const EvaluationStep*, float, float, float*, float*) { return false; }
bool LoadK(const EvaluationStep* step, float, float x, float* stack, float* y) {
    return Next(step, step->k, x, stack, y);
}
bool LoadX(const EvaluationStep* step, float, float x, float* stack, float* y) { return Next(step, x, x, stack, y); }
bool Push(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    *stack = acc;
    return Next(step, acc, x, stack + 1, y);
}

// a^2 is exact in double, so this is the power's own result.
inline bool Square(float a, float& out) { return TryStoreFloat(static_cast<double>(a) * static_cast<double>(a), out); }

template <bool X>
bool SquareStep(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    float r;
    if (!Square(X ? x : acc, r)) return false;
    return Next(step, r, x, stack, y);
}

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

template <OperatorKernel Op, int form>
bool BinaryStep(const EvaluationStep* step, float acc, float x, float* stack, float* y) {
    float r;
    bool ok;
    if constexpr (form == kAccK) ok = Op(acc, step->k, r);
    if constexpr (form == kAccX) ok = Op(acc, x, r);
    if constexpr (form == kStackAcc) ok = Op(*--stack, acc, r);
    if constexpr (form == kKAcc) ok = Op(step->k, acc, r);
    if constexpr (form == kXAcc) ok = Op(x, acc, r);
    if constexpr (form == kXK) ok = Op(x, step->k, r);
    if (!ok) return false;
    return Next(step, r, x, stack, y);
}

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

}  // namespace

StepHandler HandlerOf(StepCode code, uint8_t which) {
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
        default: break;
    }
    const auto binary = static_cast<size_t>(code) - static_cast<size_t>(StepCode::AddAccK);
    return (*kBinarySteps[binary / kFormCount])[binary % kFormCount];
}

}  // namespace velunis
