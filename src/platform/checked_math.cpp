// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/checked_math.h"

#include <cmath>
#include <limits>

namespace velunis {

// Pairs each pure Try* operation with a Checked* form that runs it and then passes the verdict to
// Report, so `out` is already settled when the handler runs.
bool TryToInt16(double v, int16_t& out) {
    // NaN compares false with both bounds, so the range test below would let it through to the
    // cast.
    if (std::isnan(v)) return false;
    // nearbyint follows the current rounding mode, which the program never
    // changes from round-half-even.
    const double rounded = std::nearbyint(v);
    // Tested after rounding: 32767.4 passes as 32767, but 32767.5 goes to the even 32768 and
    // fails.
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
// Valid edge values come here too: 32767.0 misses the inline path yet converts without a fault.
bool CheckedToInt16Checked(FaultHandler& faults, double v, int16_t& out) { return Report(faults, TryToInt16(v, out)); }

}  // namespace velunis
