// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

namespace velunis {

// The compiled expression's evaluation order, worked out once by the
// compiler: the reduction applies the same operations to the same operands
// at every x, so they are recorded as a straight program for an accumulator
// and a small stack. Groups without x are computed while compiling.
//
// Steps that combine two values name where each operand comes from:
//   AccK: acc op k    AccX: acc op x    StackAcc: popped op acc
//   KAcc: k op acc    XAcc: x op acc    XK: x op k
enum class StepCode : uint8_t {
    End,
    Undefined,  // the formula has no value at any x
    LoadK,
    LoadX,
    Push,
    Square,       // acc^2, exact in double before the single-precision store
    SquareX,      // x^2
    SmallPower,   // acc^k for k = 3, 4, -1, -2 or 0.5 without pow; `function` holds which
    SmallPowerX,  // x^k likewise
    Function,     // f(acc)
    FunctionX,    // f(x)
    // Laid out by hand: one operator a row, its six forms across.
    // clang-format off
    AddAccK, AddAccX, AddStackAcc, AddKAcc, AddXAcc, AddXK,
    SubAccK, SubAccX, SubStackAcc, SubKAcc, SubXAcc, SubXK,
    MulAccK, MulAccX, MulStackAcc, MulKAcc, MulXAcc, MulXK,
    DivAccK, DivAccX, DivStackAcc, DivKAcc, DivXAcc, DivXK,
    PowAccK, PowAccX, PowStackAcc, PowKAcc, PowXAcc, PowXK,
    // clang-format on
    // Two or three plain steps done in one, with one finiteness check at the
    // end (an infinity met on the way stays one, or becomes a NaN, through
    // the second step): `first` with the constant k, then `second` with k2.
    Fused,        // `second` applied to the result of `first`
    FusedBeside,  // Push, then `first` (of x alone), then `second` (a StackAcc step)
};

// The operator of a binary step (0 +, 1 -, 2 *, 3 /, 4 ^, -1 for any other
// step) and where each of its operands comes from, for an evaluator that
// reads the steps one by one.
enum class Operand : uint8_t { Acc, X, K, Popped };
struct BinaryStep {
    int op = -1;
    Operand left = Operand::Acc;
    Operand right = Operand::Acc;
};
constexpr int kBinaryForms = 6;
constexpr BinaryStep BinaryStepOf(StepCode code) {
    const int binary = static_cast<int>(code) - static_cast<int>(StepCode::AddAccK);
    if (binary < 0 || binary >= 5 * kBinaryForms) return {};
    constexpr Operand kLeft[kBinaryForms] = {Operand::Acc, Operand::Acc, Operand::Popped,
                                             Operand::K,   Operand::X,   Operand::X};
    constexpr Operand kRight[kBinaryForms] = {Operand::K,   Operand::X,   Operand::Acc,
                                              Operand::Acc, Operand::Acc, Operand::K};
    return {binary / kBinaryForms, kLeft[binary % kBinaryForms], kRight[binary % kBinaryForms]};
}

struct EvaluationStep;

// The machine code of a step: applies it and hands the result to the next
// step's handler, so that every kind of step has its own dispatch and the
// sequence of one formula is predicted well. Returns false at a fault.
using StepHandler = bool (*)(const EvaluationStep* step, float acc, float x, float* stack, float* y);

struct EvaluationStep {
    StepHandler handler = nullptr;
    StepCode code = StepCode::End;
    uint8_t function = 0;  // FunctionCode of a Function step, SmallPower of a SmallPower step
    // The parts of a fused step; End in any other.
    StepCode first = StepCode::End;
    StepCode second = StepCode::End;
    float k = 0.0f;   // the constant operand (of `first` in a fused step)
    float k2 = 0.0f;  // the constant operand of `second` in a fused step
};

// The plain steps that `step` stands for, in order, into `parts` (their
// handlers left null): the step itself, or the two or three that a fused
// step carries out. For an evaluator that runs plain steps only (the
// bounds of the interval evaluation, say); returns how many.
inline int PlainSteps(const EvaluationStep& step, EvaluationStep (&parts)[3]) {
    if (step.code == StepCode::Fused) {
        parts[0] = EvaluationStep{nullptr, step.first, step.function, StepCode::End, StepCode::End, step.k, 0.0f};
        parts[1] = EvaluationStep{nullptr, step.second, 0, StepCode::End, StepCode::End, step.k2, 0.0f};
        return 2;
    }
    if (step.code == StepCode::FusedBeside) {
        parts[0] = EvaluationStep{nullptr, StepCode::Push, 0, StepCode::End, StepCode::End, 0.0f, 0.0f};
        parts[1] = EvaluationStep{nullptr, step.first, step.function, StepCode::End, StepCode::End, step.k, 0.0f};
        parts[2] = EvaluationStep{nullptr, step.second, 0, StepCode::End, StepCode::End, step.k2, 0.0f};
        return 3;
    }
    parts[0] = step;
    parts[0].handler = nullptr;
    return 1;
}

// The real value a constant operand stands for: the decimals the formula
// spelt and the exact results of the operations on them that the compiler
// carried out in single precision lie in [low, high]; `maybe_undefined`
// when one of those exact operations may have no value.
struct ConstantBounds {
    double low = 0;
    double high = 0;
    bool maybe_undefined = false;
};

// A step of the program as recorded, for an evaluator of its own.
struct PlainStep {
    StepCode code = StepCode::End;
    uint8_t function = 0;  // as in EvaluationStep
    ConstantBounds k;
};

constexpr int kMaxProgramSteps = 256;
constexpr int kMaxProgramStack = 64;

enum class ProgramKind : uint8_t {
    // Not recorded: nothing compiled yet, a failed compile, or a list too
    // large to record (which the compiler cannot produce). The evaluator then
    // reduces the token list itself.
    None,
    Steps,
    Constant,  // the same value at every x: `constant`
};

struct EvaluationProgram {
    ProgramKind kind = ProgramKind::None;
    float constant = 0.0f;
    // Any X token: a non-finite x cannot be stored, so every such formula is
    // undefined there, whether or not the X reaches the result.
    bool uses_x = false;
    std::array<EvaluationStep, kMaxProgramSteps> steps{};
    // The same program as plain steps, each with the bounds of its constant
    // operand (`k`, or the exponent of a Square or SmallPower step): what
    // the interval evaluation runs. Kept apart from `steps`, which the float
    // evaluation runs through and may rearrange for speed.
    std::array<PlainStep, kMaxProgramSteps> plain{};
    ConstantBounds constant_bounds;  // of `constant`
    // How many steps of both arrays were written since the program was made
    // or cleared: the rest are as made, so that clearing (every compile)
    // resets these alone rather than all 14 kB.
    uint16_t written = 0;

    void Clear() {
        std::fill_n(steps.begin(), written, EvaluationStep{});
        std::fill_n(plain.begin(), written, PlainStep{});
        kind = ProgramKind::None;
        constant = 0.0f;
        uses_x = false;
        constant_bounds = {};
        written = 0;
    }
};

}  // namespace velunis
