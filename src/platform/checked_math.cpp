#include "platform/checked_math.h"

#include <cmath>
#include <limits>

namespace velunis {

bool TryStoreFloat(double v, float& out) {
    if (std::isnan(v)) return false;
    const auto stored = static_cast<float>(v);
    if (std::isinf(stored)) return false;
    out = stored;
    return true;
}

namespace {

// Sums, differences and products of finite operands can only fault by
// overflowing; an operand that is already infinite or NaN shows up in the
// result as well.
bool StoreIfFinite(float r, float& out) {
    if (!std::isfinite(r)) return false;
    out = r;
    return true;
}

}  // namespace

bool TryAdd(float a, float b, float& out) { return StoreIfFinite(a + b, out); }
bool TrySub(float a, float b, float& out) { return StoreIfFinite(a - b, out); }
bool TryMul(float a, float b, float& out) { return StoreIfFinite(a * b, out); }

bool TryDiv(float a, float b, float& out) {
    // A finite quotient of an infinite divisor would hide an operand that
    // is no number of the program, so it faults too.
    if (b == 0.0f || !std::isfinite(b)) return false;
    return StoreIfFinite(a / b, out);
}

bool TryPow(float base, float exponent, float& out) {
    // pow(NaN, 0) and pow(1, NaN) are 1: test the operands themselves.
    if (!std::isfinite(base) || !std::isfinite(exponent)) return false;
    if (base == 0.0f && exponent < 0.0f) return false;
    if (base < 0.0f && std::trunc(exponent) != exponent) return false;
    return TryStoreFloat(std::pow(static_cast<double>(base), static_cast<double>(exponent)), out);
}

bool TryToInt16(double v, int16_t& out) {
    if (std::isnan(v)) return false;
    // nearbyint follows the current rounding mode, which the program never
    // changes from round-half-even.
    const double rounded = std::nearbyint(v);
    if (rounded < std::numeric_limits<int16_t>::min() || rounded > std::numeric_limits<int16_t>::max()) return false;
    out = static_cast<int16_t>(rounded);
    return true;
}

namespace {

bool Report(FaultHandler& faults, bool ok) {
    if (!ok) faults.HandleFault();
    return ok;
}

}  // namespace

bool CheckedAdd(FaultHandler& faults, float a, float b, float& out) { return Report(faults, TryAdd(a, b, out)); }
bool CheckedSub(FaultHandler& faults, float a, float b, float& out) { return Report(faults, TrySub(a, b, out)); }
bool CheckedMul(FaultHandler& faults, float a, float b, float& out) { return Report(faults, TryMul(a, b, out)); }
bool CheckedDiv(FaultHandler& faults, float a, float b, float& out) { return Report(faults, TryDiv(a, b, out)); }
bool CheckedPow(FaultHandler& faults, float base, float exponent, float& out) {
    return Report(faults, TryPow(base, exponent, out));
}
bool CheckedStoreFloat(FaultHandler& faults, double v, float& out) { return Report(faults, TryStoreFloat(v, out)); }
bool CheckedToInt16(FaultHandler& faults, double v, int16_t& out) { return Report(faults, TryToInt16(v, out)); }

}  // namespace velunis
