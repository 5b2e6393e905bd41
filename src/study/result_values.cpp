// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/result_values.h"

#include <algorithm>
#include <cmath>

#include "expr/round_for_display.h"

namespace velunis {

FreshFunction FreshSlot(const Velunis& v, int slot, float offset) {
    return FreshFunction(v.state.FieldText[static_cast<size_t>(slot)], "", offset);
}

FreshFunction FreshDifference(const Velunis& v, int f_slot, int g_slot) {
    return FreshFunction(v.state.FieldText[static_cast<size_t>(f_slot)],
                         v.state.FieldText[static_cast<size_t>(g_slot)]);
}

// Inverse of the column mapping in SampledColumnAtOrAfter: with PlotStep 2, XUnit 1 and UnitPixels
// 40, neighbouring samples lie 0.05 apart.
float SampleStepX(const ProgramState& s) { return static_cast<float>(s.PlotStep) * s.XUnit / s.UnitPixels; }

float ShownResultX(const Velunis& v, float x) {
    // Until a result has raised ErrorDX, one sample step serves as the bound, so the digits shown
    // can depend on the results listed before.
    const float bound = v.study.ErrorDX > 0 ? v.study.ErrorDX : SampleStepX(v.state);
    return RoundForDisplayWithin(x, bound);
}

// One virtual unit of the Y axis: what the graph itself can show.
float ShownResultY(const Velunis& v, float y) { return RoundForDisplayWithin(y, v.state.YUnit / v.state.UnitPixels); }

float ShownEstimate(const Velunis& v, float value, float error) {
    const float shown = ShownResultY(v, value);
    // The negated test also catches NaN; a zero error would give a quantum of 0 and a division by
    // it below.
    if (!(error > 0) || !std::isfinite(error)) return shown;
    // The power of ten of the error's first digit: error 0.03 gives quantum 0.01, so 2.34567
    // becomes 2.35.
    const double quantum = std::pow(10.0, std::floor(std::log10(static_cast<double>(error))));
    const double rounded = std::nearbyint(static_cast<double>(value) / quantum) * quantum;
    // Only coarser than the usual rounding, never finer.
    if (std::fabs(rounded - value) <= std::fabs(static_cast<double>(shown) - value)) return shown;
    return RoundForDisplay(static_cast<float>(rounded));
}

}  // namespace velunis
