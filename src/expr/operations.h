// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>
#include <cstddef>

#include "core/compiled_expression.h"
#include "platform/checked_math.h"

namespace velunis {

// The five operators of the formula language, and its powers by a small
// constant exponent, as the evaluator applies them, in single precision.
// An operation that faults (division by zero, a result beyond single
// precision...) returns false and leaves `out` untouched. The functions
// are in expr/function_table.h.
//
// Inline, as the evaluator's program applies them at every step.

// Powers by a constant exponent that need no `pow`: each result is the
// double that `pow` gives before it is stored, because the square of a
// float is exact in double and one more multiplication or division rounds
// once. The base is finite (a program's values always are).
enum class SmallPower : uint8_t { Cube, Fourth, Inverse, InverseSquare, SquareRoot };
constexpr size_t kSmallPowerCount = 5;

// The small power that `exponent` names, if any.
inline bool SmallPowerOf(float exponent, SmallPower& power) {
    if (exponent == 3.0f)
        power = SmallPower::Cube;
    else if (exponent == 4.0f)
        power = SmallPower::Fourth;
    else if (exponent == -1.0f)
        power = SmallPower::Inverse;
    else if (exponent == -2.0f)
        power = SmallPower::InverseSquare;
    else if (exponent == 0.5f)
        power = SmallPower::SquareRoot;
    else
        return false;
    return true;
}

template <SmallPower P>
inline bool TrySmallPower(float a, float& out) {
    const double d = a;
    if constexpr (P == SmallPower::Cube) return TryStoreFloat(d * d * d, out);
    if constexpr (P == SmallPower::Fourth) return TryStoreFloat((d * d) * (d * d), out);
    if constexpr (P == SmallPower::Inverse || P == SmallPower::InverseSquare) {
        if (a == 0.0f) return false;  // 0 to a negative power
        return TryStoreFloat(P == SmallPower::Inverse ? 1.0 / d : 1.0 / (d * d), out);
    }
    if constexpr (P == SmallPower::SquareRoot) {
        if (a < 0.0f) return false;  // a negative base to a non-integral power
        // pow(-0, 0.5) is +0, where the square root keeps the sign.
        if (a == 0.0f) {
            out = 0.0f;
            return true;
        }
        return TryStoreFloat(std::sqrt(d), out);
    }
}

// `op` is one of Plus, Minus, Times, Divide, Power; any other kind faults.
inline bool ApplyOperator(TokenKind op, float a, float b, float& out) {
    switch (op) {
        case TokenKind::Plus: return TryAdd(a, b, out);
        case TokenKind::Minus: return TrySub(a, b, out);
        case TokenKind::Times: return TryMul(a, b, out);
        case TokenKind::Divide: return TryDiv(a, b, out);
        case TokenKind::Power: return TryPow(a, b, out);
        default: return false;
    }
}

}  // namespace velunis
