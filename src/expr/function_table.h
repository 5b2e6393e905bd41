// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "core/compiled_expression.h"
#include "expr/operations.h"

namespace velunis {

// The functions of the formula language, one row each in the order of
// FunctionCode: how a formula spells it, its tag in the token list, its
// kernel in single precision, and its slope rule. Adding a function is a
// code in core/compiled_expression.h and a row here (and its help line);
// the rules of further value domains (intervals, derivatives) become
// further columns of the same row.

// How much a function's result y moves per unit of its argument near x:
// what carries an error bound through it.
using SlopeRule = double (*)(double x, double y);

struct FunctionRow {
    FunctionCode code;
    std::string_view spelling;  // as typed, with its "("
    std::string_view tag;       // in the token list and the state dump
    FunctionKernel kernel;
    SlopeRule slope;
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
    {FunctionCode::SR, "SIN(", "SR", function_detail::SineRadians, slope_detail::One},
    {FunctionCode::S, "SIG(", "S", function_detail::SineDegrees, slope_detail::Degree},
    {FunctionCode::CR, "COS(", "CR", function_detail::CosineRadians, slope_detail::One},
    {FunctionCode::C, "COG(", "C", function_detail::CosineDegrees, slope_detail::Degree},
    {FunctionCode::TR, "TAN(", "TR", function_detail::TangentRadians, slope_detail::TangentRadians},
    {FunctionCode::T, "TAG(", "T", function_detail::TangentDegrees, slope_detail::TangentDegrees},
    {FunctionCode::ASR, "ASI(", "ASR", function_detail::ArcsineRadians, slope_detail::ArcsineRadians},
    {FunctionCode::AS, "ASG(", "AS", function_detail::ArcsineDegrees, slope_detail::ArcsineDegrees},
    {FunctionCode::ACR, "ACO(", "ACR", function_detail::ArccosineRadians, slope_detail::ArcsineRadians},
    {FunctionCode::AC, "ACG(", "AC", function_detail::ArccosineDegrees, slope_detail::ArcsineDegrees},
    {FunctionCode::AR, "ATA(", "AR", function_detail::ArctangentRadians, slope_detail::ArctangentRadians},
    {FunctionCode::A, "ATG(", "A", function_detail::ArctangentDegrees, slope_detail::ArctangentDegrees},
    {FunctionCode::AB, "ABS(", "AB", function_detail::Absolute, slope_detail::One},
    {FunctionCode::L, "LN(", "L", function_detail::NaturalLog, slope_detail::NaturalLog},
    {FunctionCode::LO, "LOG(", "LO", function_detail::DecimalLog, slope_detail::DecimalLog},
    {FunctionCode::AG, "ALO(", "AG", function_detail::PowerOfTen, slope_detail::PowerOfTen},
    {FunctionCode::AN, "ALN(", "AN", function_detail::Exponential, slope_detail::Exponential},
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

constexpr bool EveryRowFilled() {
    for (const FunctionRow& row : kFunctionTable) {
        if (row.spelling.size() < 2 || row.spelling.back() != '(' || row.tag.empty() || row.kernel == nullptr ||
            row.slope == nullptr) {
            return false;
        }
    }
    return true;
}
static_assert(EveryRowFilled(), "every function needs a spelling ending in \"(\", a tag, a kernel and a slope rule");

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
