#pragma once
#include "expr/compiled_expression.h"

namespace velunis {

// The five operators and the seventeen functions of the formula language as
// the evaluator applies them. An operator works in single precision; a
// function works in double precision inside and stores one float. An
// operation that faults (division by zero, a logarithm of a non-positive
// number, an arcsine or arccosine outside [-1, 1], a result beyond single
// precision...) returns false and leaves `out` untouched.
using FunctionKernel = bool (*)(float a, float& out);

FunctionKernel KernelOf(FunctionCode code);

inline bool ApplyFunction(FunctionCode code, float a, float& out) { return KernelOf(code)(a, out); }

// `op` is one of Plus, Minus, Times, Divide, Power; any other kind faults.
bool ApplyOperator(TokenKind op, float a, float b, float& out);

}  // namespace velunis
