// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>
#include <cstdint>

#include "platform/fault_handler.h"

namespace velunis {

// Single-precision arithmetic that detects faults by explicit checks of
// operands and results, never by traps. The Try* functions are pure: they
// return false and leave `out` untouched when the operation faults
// (division by zero, overflow of single precision, an invalid operation
// such as a root or logarithm outside its domain, 0 to a negative power, a
// negative base to a non-integral power).
//
// They are inline because the evaluator runs them in its inner loop.

// A double intermediate stored as single precision (faults when NaN or too
// large for a float).
inline bool TryStoreFloat(double v, float& out) {
    if (std::isnan(v)) return false;
    const auto stored = static_cast<float>(v);
    if (std::isinf(stored)) return false;
    out = stored;
    return true;
}
// Sums, differences and products can only fault by overflowing; an operand
// that is already infinite or NaN shows in the result as well.
inline bool TryAdd(float a, float b, float& out) {
    const float r = a + b;
    if (!std::isfinite(r)) return false;
    out = r;
    return true;
}
inline bool TrySub(float a, float b, float& out) {
    const float r = a - b;
    if (!std::isfinite(r)) return false;
    out = r;
    return true;
}
inline bool TryMul(float a, float b, float& out) {
    const float r = a * b;
    if (!std::isfinite(r)) return false;
    out = r;
    return true;
}
// A finite quotient by an infinite divisor would hide an operand that is no
// number of the program, so that faults too.
inline bool TryDiv(float a, float b, float& out) {
    if (b == 0.0f || !std::isfinite(b)) return false;
    const float r = a / b;
    if (!std::isfinite(r)) return false;
    out = r;
    return true;
}
inline bool TryPow(float base, float exponent, float& out) {
    // pow(NaN, 0) and pow(1, NaN) are 1: test the operands themselves.
    if (!std::isfinite(base) || !std::isfinite(exponent)) return false;
    if (base == 0.0f && exponent < 0.0f) return false;
    if (base < 0.0f && std::trunc(exponent) != exponent) return false;
    return TryStoreFloat(std::pow(static_cast<double>(base), static_cast<double>(exponent)), out);
}
// Conversion to a signed 16-bit integer, halves to the even neighbour;
// faults outside -32768..32767.
bool TryToInt16(double v, int16_t& out);

// The same operations for program steps: a fault goes to `faults` (which
// may throw a continuation) and the function returns false, so the caller
// leaves its target unchanged.
bool CheckedAdd(FaultHandler& faults, float a, float b, float& out);
bool CheckedSub(FaultHandler& faults, float a, float b, float& out);
bool CheckedMul(FaultHandler& faults, float a, float b, float& out);
bool CheckedDiv(FaultHandler& faults, float a, float b, float& out);
bool CheckedPow(FaultHandler& faults, float base, float exponent, float& out);
bool CheckedStoreFloat(FaultHandler& faults, double v, float& out);
// Every plotted pixel is converted: the values well inside the range are
// rounded here, halves to even as TryToInt16 does (adding and taking away
// 1.5 * 2^52 leaves the double's nearest integer in the program's rounding
// mode); NaN, the edges and beyond go the checked way, with its fault.
bool CheckedToInt16Checked(FaultHandler& faults, double v, int16_t& out);
inline bool CheckedToInt16(FaultHandler& faults, double v, int16_t& out) {
    if (v > -32768.0 && v < 32767.0) {
        constexpr double kRoundingShift = 6755399441055744.0;
        out = static_cast<int16_t>((v + kRoundingShift) - kRoundingShift);
        return true;
    }
    return CheckedToInt16Checked(faults, v, out);
}

}  // namespace velunis
