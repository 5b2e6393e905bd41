// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cmath>

#include "core/compiled_expression.h"

namespace velunis {

// The handler that carries out a step of the recorded program; `which`
// matters for the function steps (a FunctionCode) and the small powers (a
// SmallPower) only.
StepHandler HandlerOf(StepCode code, uint8_t which);

// Rewrites the adjacent plain steps of a recorded program that have a fused
// step (a sum, difference, product or quotient after a square or another of
// them, and a push, a step of x alone and the step that pops it) into that
// step, which records them as its parts.
void FuseSteps(EvaluationProgram& program);

// Runs a program of kind Steps at x: true with the value in y, false when
// the formula is undefined at x.
inline bool RunProgram(const EvaluationProgram& program, float x, float& y) {
    if (program.uses_x && !std::isfinite(x)) return false;
    std::array<float, kMaxProgramStack> stack;
    const EvaluationStep* first = program.steps.data();
    return first->handler(first, 0.0f, x, stack.data(), &y);
}

}  // namespace velunis
