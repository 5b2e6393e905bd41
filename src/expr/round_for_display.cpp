// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/round_for_display.h"

#include <cmath>
#include <cstdint>

#include "platform/checked_math.h"

namespace velunis {
namespace {

struct Band {
    float upper;  // largest magnitude of the band
    double scale;
};
// Every band keeps the rounded integer within -30000..30000.
constexpr Band kBands[] = {
    {3.0f, 10000.0}, {30.0f, 1000.0}, {300.0f, 100.0}, {3000.0f, 10.0}, {30000.0f, 1.0},
};

}  // namespace

float RoundForDisplay(float value) {
    const float magnitude = std::fabs(value);
    for (const Band& band : kBands) {
        if (!(magnitude <= band.upper)) continue;
        int16_t whole = 0;
        if (!TryToInt16(static_cast<double>(value) * band.scale, whole)) return value;
        return static_cast<float>(static_cast<double>(whole) / band.scale);
    }
    return value;  // above 30000, or no number at all
}

float RoundForDisplayWithin(float value, float bound) {
    const float shown = RoundForDisplay(value);
    const double allowed = std::fabs(static_cast<double>(bound)) / 4;
    if (std::fabs(static_cast<double>(shown) - value) <= allowed || !(allowed > 0) || !std::isfinite(value)) return shown;
    const double quantum = std::pow(10.0, std::floor(std::log10(allowed)));
    const double rounded = std::nearbyint(static_cast<double>(value) / quantum) * quantum;
    return rounded == 0 ? 0.0f : static_cast<float>(rounded);
}

float BoundForDisplay(float bound) {
    const float shown = RoundForDisplay(bound);
    // Within single precision of the bound counts as the bound itself.
    if (!(bound > 0) || !std::isfinite(bound) || shown >= bound * (1 - 1e-6f)) return shown;
    const double quantum = std::pow(10.0, std::floor(std::log10(static_cast<double>(bound))) - 3);
    return static_cast<float>(std::ceil(static_cast<double>(bound) / quantum * (1 - 1e-7)) * quantum);
}

}  // namespace velunis
