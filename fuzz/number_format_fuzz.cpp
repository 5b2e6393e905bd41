// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the number formats and the reading of values: any
// float is written in at most thirteen characters and reads back within
// the seven digits shown; a picture never gives more than kWidestFixed
// characters; any text reads as a finite number, which itself round-trips.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/number_format.h"

namespace {

// Names the check that failed and the number, then stops.
#define Require(condition) Check(condition, #condition, x)
void Check(bool condition, const char* what, float x) {
    if (condition) return;
    std::fprintf(stderr, "failed: %s for x = %.9g (%s)\n", what, static_cast<double>(x), velunis::FormatNumber(x).c_str());
    std::abort();
}

// Seven significant digits: half a unit in the seventh digit, plus the
// float's own rounding and, below the normal range, its coarser steps.
bool Close(float shown, float x) {
    const double error = std::fabs(static_cast<double>(shown) - static_cast<double>(x));
    return error <= 6e-7 * std::fabs(static_cast<double>(x)) + 1.5 * std::numeric_limits<float>::denorm_min();
}

void CheckNumber(float x) {
    const std::string text = velunis::FormatNumber(x);
    Require(!text.empty() && text.size() <= 13);
    Require(text[0] == ' ' || text[0] == '-');
    const std::string fixed = velunis::FormatFixed("+###.###", x);
    Require(fixed.size() <= velunis::kWidestFixed);
    if (!std::isfinite(x)) return;
    Require(fixed.size() >= 8 || fixed[0] == '%');
    const float back = velunis::ReadDecimalNumber(text);
    Require(std::isfinite(back));
    Require(Close(back, x));
    // Not required: that `back` shows as `text` again. Where a float's step
    // is wider than a unit in the seventh digit (9.999999E+27 and 1E+28
    // read as the same float) it cannot.
}

}  // namespace

// Input: four bytes of a float, then a text to read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= sizeof(float)) {
        float x;
        std::memcpy(&x, data, sizeof x);
        CheckNumber(x);
        data += sizeof x;
        size -= sizeof x;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    const float x = velunis::ReadDecimalNumber(text);
    Require(std::isfinite(x));
    Require(!std::signbit(x) || x != 0.0f);
    CheckNumber(x);
    return 0;
}
