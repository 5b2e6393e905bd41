#pragma once
#include <cstdint>

#include "platform/fault_handler.h"

namespace velunis {

// Single-precision arithmetic that detects faults by explicit checks of
// operands and results, never by traps. The Try* functions are pure: they
// return false and leave `out` untouched when the operation faults
// (division by zero, overflow of single precision, an invalid operation
// such as a root or logarithm outside its domain, 0 to a negative power, a
// negative base to a non-integral power).
bool TryAdd(float a, float b, float& out);
bool TrySub(float a, float b, float& out);
bool TryMul(float a, float b, float& out);
bool TryDiv(float a, float b, float& out);
bool TryPow(float base, float exponent, float& out);
// A double intermediate stored as single precision (faults when NaN or too
// large for a float).
bool TryStoreFloat(double v, float& out);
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
bool CheckedToInt16(FaultHandler& faults, double v, int16_t& out);

}  // namespace velunis
