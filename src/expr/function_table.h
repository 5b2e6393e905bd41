// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "core/compiled_expression.h"
#include "expr/interval_functions.h"
#include "expr/sine_cosine.h"
#include "platform/checked_math.h"

namespace velunis {

// The functions of the formula language, one row each in the order of
// FunctionCode: how a formula spells it, its tag in the token list, its
// kernel, its slope rule, and its rules over intervals: the enclosure of
// its values and of its first two derivatives (expr/interval_functions.h).
// Adding a function is a code in core/compiled_expression.h, its kernel,
// slope rule, interval and derivative rules and its row here, and its help
// line.
//
// A function works in double precision inside and stores one float. One
// that faults (a logarithm of a non-positive number, an arcsine or
// arccosine outside [-1, 1], a result beyond single precision...) returns
// false and leaves `out` untouched.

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

// A function's kernel: its value at a, false on a fault.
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

// How much a function's result y moves per unit of its argument near x:
// what carries an error bound through it.
using SlopeRule = double (*)(double x, double y);

struct FunctionRow {
    FunctionCode code;
    std::string_view spelling;  // as typed, with its "("
    std::string_view tag;       // in the token list and the state dump
    FunctionKernel kernel;
    SlopeRule slope;
    IntervalRule interval;
    DerivativeRule derivatives;
};

namespace slope_detail {

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// A bound needs no single-precision P: the true pi, over 180.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kLn10 = 2.30258509299404568402;

inline double One(double, double) { return 1.0; }
inline double Degree(double, double) { return kDegree; }
inline double TangentRadians(double, double y) { return 1.0 + y * y; }
inline double TangentDegrees(double, double y) { return (1.0 + y * y) * kDegree; }
// The arcsine's and the arccosine's slopes differ only in sign.
inline double ArcsineRadians(double x, double) { return x * x < 1.0 ? 1.0 / std::sqrt(1.0 - x * x) : kInfinite; }
inline double ArcsineDegrees(double x, double) {
    return x * x < 1.0 ? 1.0 / (std::sqrt(1.0 - x * x) * kDegree) : kInfinite;
}
inline double ArctangentRadians(double x, double) { return 1.0 / (1.0 + x * x); }
inline double ArctangentDegrees(double x, double) { return 1.0 / ((1.0 + x * x) * kDegree); }
inline double NaturalLog(double x, double) { return 1.0 / std::fabs(x); }
inline double DecimalLog(double x, double) { return 1.0 / (std::fabs(x) * kLn10); }
inline double PowerOfTen(double, double y) { return std::fabs(y) * kLn10; }
inline double Exponential(double, double y) { return std::fabs(y); }

}  // namespace slope_detail

constexpr FunctionRow kFunctionTable[] = {
    {FunctionCode::SR, "SIN(", "SR", function_detail::SineRadians, slope_detail::One, interval_rules::SineRadians,
     derivative_rules::SineRadians},
    {FunctionCode::S, "SIG(", "S", function_detail::SineDegrees, slope_detail::Degree, interval_rules::SineDegrees,
     derivative_rules::SineDegrees},
    {FunctionCode::CR, "COS(", "CR", function_detail::CosineRadians, slope_detail::One, interval_rules::CosineRadians,
     derivative_rules::CosineRadians},
    {FunctionCode::C, "COG(", "C", function_detail::CosineDegrees, slope_detail::Degree, interval_rules::CosineDegrees,
     derivative_rules::CosineDegrees},
    {FunctionCode::TR, "TAN(", "TR", function_detail::TangentRadians, slope_detail::TangentRadians,
     interval_rules::TangentRadians, derivative_rules::TangentRadians},
    {FunctionCode::T, "TAG(", "T", function_detail::TangentDegrees, slope_detail::TangentDegrees,
     interval_rules::TangentDegrees, derivative_rules::TangentDegrees},
    {FunctionCode::ASR, "ASI(", "ASR", function_detail::ArcsineRadians, slope_detail::ArcsineRadians,
     interval_rules::ArcsineRadians, derivative_rules::ArcsineRadians},
    {FunctionCode::AS, "ASG(", "AS", function_detail::ArcsineDegrees, slope_detail::ArcsineDegrees,
     interval_rules::ArcsineDegrees, derivative_rules::ArcsineDegrees},
    {FunctionCode::ACR, "ACO(", "ACR", function_detail::ArccosineRadians, slope_detail::ArcsineRadians,
     interval_rules::ArccosineRadians, derivative_rules::ArccosineRadians},
    {FunctionCode::AC, "ACG(", "AC", function_detail::ArccosineDegrees, slope_detail::ArcsineDegrees,
     interval_rules::ArccosineDegrees, derivative_rules::ArccosineDegrees},
    {FunctionCode::AR, "ATA(", "AR", function_detail::ArctangentRadians, slope_detail::ArctangentRadians,
     interval_rules::ArctangentRadians, derivative_rules::ArctangentRadians},
    {FunctionCode::A, "ATG(", "A", function_detail::ArctangentDegrees, slope_detail::ArctangentDegrees,
     interval_rules::ArctangentDegrees, derivative_rules::ArctangentDegrees},
    {FunctionCode::AB, "ABS(", "AB", function_detail::Absolute, slope_detail::One, interval_rules::Absolute,
     derivative_rules::Absolute},
    {FunctionCode::L, "LN(", "L", function_detail::NaturalLog, slope_detail::NaturalLog, interval_rules::NaturalLog,
     derivative_rules::NaturalLog},
    {FunctionCode::LO, "LOG(", "LO", function_detail::DecimalLog, slope_detail::DecimalLog, interval_rules::DecimalLog,
     derivative_rules::DecimalLog},
    {FunctionCode::AG, "ALO(", "AG", function_detail::PowerOfTen, slope_detail::PowerOfTen, interval_rules::PowerOfTen,
     derivative_rules::PowerOfTen},
    {FunctionCode::AN, "ALN(", "AN", function_detail::Exponential, slope_detail::Exponential,
     interval_rules::Exponential, derivative_rules::Exponential},
};

// True when `table` has exactly one row per FunctionCode, row i for code i.
// Every table indexed by FunctionCode is checked with it where it is made.
template <typename Row, size_t N>
constexpr bool OneRowPerFunctionCode(const Row (&table)[N]) {
    if (N != kFunctionCount) return false;
    for (size_t i = 0; i < N; ++i) {
        if (static_cast<size_t>(table[i].code) != i) return false;
    }
    return true;
}
static_assert(OneRowPerFunctionCode(kFunctionTable), "kFunctionTable needs one row per FunctionCode, in its order");

namespace function_detail {

// The kernel and the slope rule are checked by the tests: GCC's sanitizers
// make a function's address no constant that a static_assert may compare.
constexpr bool EveryRowFilled() {
    for (const FunctionRow& row : kFunctionTable) {
        if (row.spelling.size() < 2 || row.spelling.back() != '(' || row.tag.empty()) return false;
    }
    return true;
}
static_assert(EveryRowFilled(), "every function needs a spelling ending in \"(\" and a tag");

}  // namespace function_detail

inline bool ApplyFunction(FunctionCode code, float a, float& out) {
    const auto index = static_cast<size_t>(code);
    return index < kFunctionCount && kFunctionTable[index].kernel(a, out);
}

// How much f's result r moves per unit of its argument near a; infinite
// for a code outside the table.
inline double FunctionSlope(FunctionCode code, float a, float r) {
    const auto index = static_cast<size_t>(code);
    return index < kFunctionCount ? kFunctionTable[index].slope(a, r) : slope_detail::kInfinite;
}

}  // namespace velunis
