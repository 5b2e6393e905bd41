#pragma once
#include <cmath>

#include "expr/compiled_expression.h"
#include "platform/checked_math.h"

namespace velunis {

// The five operators and the seventeen functions of the formula language as
// the evaluator applies them. An operator works in single precision; a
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

inline bool ApplyFunction(FunctionCode code, float a, float& out) {
    using namespace function_detail;
    const double a_d = a;
    switch (code) {
        case FunctionCode::SR: return TryStoreFloat(std::sin(a_d), out);
        case FunctionCode::S: return TryStoreFloat(std::sin(Radians(a)), out);
        case FunctionCode::CR: return TryStoreFloat(std::cos(a_d), out);
        case FunctionCode::C: return TryStoreFloat(std::cos(Radians(a)), out);
        case FunctionCode::TR: return TryStoreFloat(std::tan(a_d), out);
        case FunctionCode::T: return TryStoreFloat(std::tan(Radians(a)), out);
        case FunctionCode::ASR: return Arcsine(a, out, false);
        case FunctionCode::AS: return Arcsine(a, out, true);
        case FunctionCode::ACR: return Arccosine(a, out, false);
        case FunctionCode::AC: return Arccosine(a, out, true);
        case FunctionCode::AR: return TryStoreFloat(std::atan(a_d), out);
        case FunctionCode::A: return TryStoreFloat(Degrees(std::atan(a_d)), out);
        case FunctionCode::AB: return TryStoreFloat(std::fabs(a_d), out);
        case FunctionCode::L: return Logarithm(a, out, false);
        case FunctionCode::LO: return Logarithm(a, out, true);
        case FunctionCode::AG: return TryPow(10.0f, a, out);
        case FunctionCode::AN: return TryStoreFloat(std::exp(a_d), out);
    }
    return false;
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
