// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>
#include <cstddef>

#include "core/compiled_expression.h"
#include "expr/sine_cosine.h"
#include "platform/checked_math.h"

namespace velunis {

// The five operators and the kernels of the seventeen functions of the
// formula language as the evaluator applies them. An operator works in single precision; a
// function works in double precision inside and stores one float. An
// operation that faults (division by zero, a logarithm of a non-positive
// number, an arcsine or arccosine outside [-1, 1], a result beyond single
// precision...) returns false and leaves `out` untouched.
//
// Inline, as the evaluator's program applies them at every step.

namespace function_detail {

// The program's constants are single precision; the degree conversions use
// that P, slightly above pi, so TAG(90) is large but finite.
constexpr double kPi = static_cast<double>(3.141593f);
constexpr float kHalfPi = 1.570796f;

inline double Radians(float degrees) { return (static_cast<double>(degrees) * kPi) / 180.0; }
inline double Degrees(double radians) { return (radians * 180.0) / kPi; }

// 1 - a^2 for the arcsine and arccosine; the square is exact in double.
inline bool Cosquare(float a, double& out) {
    const double a_d = a;
    const double c = 1.0 - a_d * a_d;
    if (c < 0.0) return false;  // square root of a negative number
    out = c;
    return true;
}

// The arcsine is arctan(a / sqrt(1 - a^2)); its two ends are taken before
// the formula, which would divide by zero there.
inline bool Arcsine(float a, float& out, bool degrees) {
    if (a == 1.0f || a == -1.0f) {
        const float end = degrees ? 90.0f : kHalfPi;
        out = a == 1.0f ? end : -end;
        return true;
    }
    double c;
    if (!Cosquare(a, c)) return false;
    const double radians = std::atan(static_cast<double>(a) / std::sqrt(c));
    return TryStoreFloat(degrees ? Degrees(radians) : radians, out);
}

// The arccosine is arctan(sqrt(1 - a^2) / a), moved up by a half turn for
// negative a; a = 0 is taken before the formula.
inline bool Arccosine(float a, float& out, bool degrees) {
    if (a == 0.0f) {
        out = degrees ? 90.0f : kHalfPi;
        return true;
    }
    double c;
    if (!Cosquare(a, c)) return false;
    const double radians = std::atan(std::sqrt(c) / static_cast<double>(a));
    double r = degrees ? Degrees(radians) : radians;
    if (a < 0.0f) r += degrees ? 180.0 : kPi;
    return TryStoreFloat(r, out);
}

inline bool Logarithm(float a, float& out, bool decimal) {
    if (!(a > 0.0f)) return false;
    const double ln = std::log(static_cast<double>(a));
    return TryStoreFloat(decimal ? ln / std::log(10.0) : ln, out);
}

}  // namespace function_detail

// A function's kernel: its value at a in single precision, false on a fault.
// expr/function_table.h lists them by FunctionCode.
using FunctionKernel = bool (*)(float a, float& out);

namespace function_detail {

inline bool SineRadians(float a, float& out) { return TryStoreFloat(SineOfFloat(a), out); }
inline bool SineDegrees(float a, float& out) { return TryStoreFloat(std::sin(Radians(a)), out); }
inline bool CosineRadians(float a, float& out) { return TryStoreFloat(CosineOfFloat(a), out); }
inline bool CosineDegrees(float a, float& out) { return TryStoreFloat(std::cos(Radians(a)), out); }
inline bool TangentRadians(float a, float& out) { return TryStoreFloat(std::tan(static_cast<double>(a)), out); }
inline bool TangentDegrees(float a, float& out) { return TryStoreFloat(std::tan(Radians(a)), out); }
inline bool ArcsineRadians(float a, float& out) { return Arcsine(a, out, false); }
inline bool ArcsineDegrees(float a, float& out) { return Arcsine(a, out, true); }
inline bool ArccosineRadians(float a, float& out) { return Arccosine(a, out, false); }
inline bool ArccosineDegrees(float a, float& out) { return Arccosine(a, out, true); }
inline bool ArctangentRadians(float a, float& out) { return TryStoreFloat(std::atan(static_cast<double>(a)), out); }
inline bool ArctangentDegrees(float a, float& out) {
    return TryStoreFloat(Degrees(std::atan(static_cast<double>(a))), out);
}
// The magnitude of a float is a float: no trip through double.
inline bool Absolute(float a, float& out) {
    if (!std::isfinite(a)) return false;
    out = std::fabs(a);
    return true;
}
inline bool NaturalLog(float a, float& out) { return Logarithm(a, out, false); }
inline bool DecimalLog(float a, float& out) { return Logarithm(a, out, true); }
inline bool PowerOfTen(float a, float& out) { return TryPow(10.0f, a, out); }
inline bool Exponential(float a, float& out) { return TryStoreFloat(std::exp(static_cast<double>(a)), out); }

}  // namespace function_detail

// Powers by a constant exponent that need no `pow`: each result is the
// double that `pow` gives before it is stored, because the square of a
// float is exact in double and one more multiplication or division rounds
// once. The base is finite (a program's values always are).
enum class SmallPower : uint8_t { Cube, Fourth, Inverse, InverseSquare, SquareRoot };
constexpr size_t kSmallPowerCount = 5;

// The small power that `exponent` names, if any.
inline bool SmallPowerOf(float exponent, SmallPower& power) {
    if (exponent == 3.0f) power = SmallPower::Cube;
    else if (exponent == 4.0f) power = SmallPower::Fourth;
    else if (exponent == -1.0f) power = SmallPower::Inverse;
    else if (exponent == -2.0f) power = SmallPower::InverseSquare;
    else if (exponent == 0.5f) power = SmallPower::SquareRoot;
    else return false;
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
