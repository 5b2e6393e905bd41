#pragma once
#include "expr/compiled_expression.h"

namespace velunis {

// The seventeen functions of the formula language as the evaluator applies
// them: each works in double precision inside and stores one float. A
// function that faults (logarithm of a non-positive number, arcsine or
// arccosine outside [-1, 1], a result beyond single precision) returns
// false and leaves `out` untouched.
using FunctionKernel = bool (*)(float a, float& out);

FunctionKernel KernelOf(FunctionCode code);

inline bool ApplyFunction(FunctionCode code, float a, float& out) { return KernelOf(code)(a, out); }

}  // namespace velunis
