#include "expr/operations.h"

#include <array>
#include <cmath>

#include "platform/checked_math.h"

namespace velunis {
namespace {

// The program's constants are single precision; the degree conversions use
// that P, slightly above pi, so TAG(90) is large but finite.
constexpr double kPi = static_cast<double>(3.141593f);
constexpr float kHalfPi = 1.570796f;

double Radians(float degrees) { return (static_cast<double>(degrees) * kPi) / 180.0; }
double Degrees(double radians) { return (radians * 180.0) / kPi; }

// 1 - a^2 for the arcsine and arccosine; the square is exact in double.
bool Cosquare(float a, double& out) {
    const double a_d = a;
    const double c = 1.0 - a_d * a_d;
    if (c < 0.0) return false;  // square root of a negative number
    out = c;
    return true;
}

bool SineRadians(float a, float& out) { return TryStoreFloat(std::sin(static_cast<double>(a)), out); }
bool SineDegrees(float a, float& out) { return TryStoreFloat(std::sin(Radians(a)), out); }
bool CosineRadians(float a, float& out) { return TryStoreFloat(std::cos(static_cast<double>(a)), out); }
bool CosineDegrees(float a, float& out) { return TryStoreFloat(std::cos(Radians(a)), out); }
bool TangentRadians(float a, float& out) { return TryStoreFloat(std::tan(static_cast<double>(a)), out); }
bool TangentDegrees(float a, float& out) { return TryStoreFloat(std::tan(Radians(a)), out); }

// The arcsine is arctan(a / sqrt(1 - a^2)); its two ends are taken before
// the formula, which would divide by zero there.
bool ArcsineRadians(float a, float& out) {
    if (a == 1.0f || a == -1.0f) {
        out = a == 1.0f ? kHalfPi : -kHalfPi;
        return true;
    }
    double c;
    if (!Cosquare(a, c)) return false;
    return TryStoreFloat(std::atan(static_cast<double>(a) / std::sqrt(c)), out);
}

bool ArcsineDegrees(float a, float& out) {
    if (a == 1.0f || a == -1.0f) {
        out = a == 1.0f ? 90.0f : -90.0f;
        return true;
    }
    double c;
    if (!Cosquare(a, c)) return false;
    return TryStoreFloat(Degrees(std::atan(static_cast<double>(a) / std::sqrt(c))), out);
}

// The arccosine is arctan(sqrt(1 - a^2) / a), moved up by a half turn for
// negative a; a = 0 is taken before the formula.
bool ArccosineRadians(float a, float& out) {
    if (a == 0.0f) {
        out = kHalfPi;
        return true;
    }
    double c;
    if (!Cosquare(a, c)) return false;
    double r = std::atan(std::sqrt(c) / static_cast<double>(a));
    if (a < 0.0f) r += kPi;
    return TryStoreFloat(r, out);
}

bool ArccosineDegrees(float a, float& out) {
    if (a == 0.0f) {
        out = 90.0f;
        return true;
    }
    double c;
    if (!Cosquare(a, c)) return false;
    double r = Degrees(std::atan(std::sqrt(c) / static_cast<double>(a)));
    if (a < 0.0f) r += 180.0;
    return TryStoreFloat(r, out);
}

bool ArctangentRadians(float a, float& out) { return TryStoreFloat(std::atan(static_cast<double>(a)), out); }
bool ArctangentDegrees(float a, float& out) { return TryStoreFloat(Degrees(std::atan(static_cast<double>(a))), out); }
bool Absolute(float a, float& out) { return TryStoreFloat(std::fabs(static_cast<double>(a)), out); }

bool NaturalLog(float a, float& out) {
    if (!(a > 0.0f)) return false;
    return TryStoreFloat(std::log(static_cast<double>(a)), out);
}

bool DecimalLog(float a, float& out) {
    if (!(a > 0.0f)) return false;
    return TryStoreFloat(std::log(static_cast<double>(a)) / std::log(10.0), out);
}

bool PowerOfTen(float a, float& out) { return TryPow(10.0f, a, out); }
bool Exponential(float a, float& out) { return TryStoreFloat(std::exp(static_cast<double>(a)), out); }

bool NoFunction(float, float&) { return false; }

// Indexed by FunctionCode.
constexpr std::array<FunctionKernel, 17> kKernels = {
    SineRadians,      SineDegrees,      CosineRadians,     CosineDegrees,     TangentRadians, TangentDegrees,
    ArcsineRadians,   ArcsineDegrees,   ArccosineRadians,  ArccosineDegrees,  ArctangentRadians,
    ArctangentDegrees, Absolute,        NaturalLog,        DecimalLog,        PowerOfTen,     Exponential,
};

}  // namespace

FunctionKernel KernelOf(FunctionCode code) {
    const auto index = static_cast<size_t>(code);
    return index < kKernels.size() ? kKernels[index] : NoFunction;
}

bool ApplyOperator(TokenKind op, float a, float b, float& out) {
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
