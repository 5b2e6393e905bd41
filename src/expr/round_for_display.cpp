// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/round_for_display.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <algorithm>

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

// Beyond the bands, the display keeps seven significant digits.
constexpr int kSignificantDigits = 7;

// The power of ten of v's first digit.
double DecimalPlace(double v) { return std::pow(10.0, std::floor(std::log10(v))); }

// v rounded up to one significant digit: the double nearest a decimal
// d * 10^k that is not below v. The power of ten and the product round, a
// few units of the double's last place, so v is first raised by more than
// that: the decimal itself, as it is printed, covers v.
double RoundedUpToOneDigit(double v) {
    if (!(v > 0)) return 0;
    const double raised = v * (1 + 16 * std::numeric_limits<double>::epsilon());
    const double place = DecimalPlace(raised);
    double up = std::ceil(raised / place) * place;
    if (up < raised) up += place;
    return up;
}

// A double as a float: infinite beyond single precision (a cast would be
// undefined there).
float ToFloat(double v) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (v > kLargest) return std::numeric_limits<float>::infinity();
    if (v < -kLargest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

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

double DisplayHalfUnit(float value) {
    const double magnitude = std::fabs(static_cast<double>(value));
    for (const Band& band : kBands) {
        if (magnitude <= band.upper) return 0.5 / band.scale;
    }
    return std::pow(10.0, std::floor(std::log10(magnitude)) - (kSignificantDigits - 1)) / 2;
}

EnclosedDigits DigitsOfEnclosure(double mid, double radius) {
    EnclosedDigits d;
    const float shown = RoundForDisplay(ToFloat(mid));
    d.value = shown;
    if (!std::isfinite(mid) || !(radius >= 0)) return d;
    if (radius + std::fabs(static_cast<double>(shown) - mid) <= DisplayHalfUnit(shown)) return d;
    if (!std::isfinite(radius)) {
        d.bound = std::numeric_limits<float>::infinity();
        return d;
    }
    // The bound's decimal place sets the value's; a coarser place from
    // rounding the bound up is taken once more.
    const double finest = 2 * DisplayHalfUnit(shown);
    double place = std::max(finest, DecimalPlace(radius));
    double value = 0;
    double bound = 0;
    for (int pass = 0; pass < 3; ++pass) {
        // The value as the float it is shown from.
        const float rounded = ToFloat(std::nearbyint(mid / place) * place);
        value = rounded == 0 ? 0.0 : static_cast<double>(rounded);
        bound = RoundedUpToOneDigit(radius + std::fabs(value - mid));
        if (DecimalPlace(bound) <= place) break;
        place = DecimalPlace(bound);
    }
    d.value = static_cast<float>(value);
    // The float nearest the one-digit decimal prints as that decimal (a
    // normal float keeps seven digits), which covers the enclosure; a float
    // raised past it would print as 8.000001E-05 for 8E-05. Below the
    // normal floats the nearest one may print smaller, and is raised.
    d.bound = ToFloat(bound);
    if (std::fabs(d.bound) < std::numeric_limits<float>::min() && static_cast<double>(d.bound) < bound) {
        d.bound = std::nextafter(d.bound, std::numeric_limits<float>::infinity());
    }
    return d;
}

float RoundForDisplayWithin(float value, float bound) {
    const float shown = RoundForDisplay(value);
    const double allowed = std::fabs(static_cast<double>(bound)) / 4;
    if (std::fabs(static_cast<double>(shown) - value) <= allowed || !(allowed > 0) || !std::isfinite(value))
        return shown;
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
