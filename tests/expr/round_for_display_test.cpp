// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/round_for_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velunis {
namespace {

// Checks the three functions that turn computed floats into the numbers shown to the user. The
// first rounds by magnitude alone, the second also takes an error bound and may keep finer
// decimals, and the third rounds the bound itself. Each table holds inputs with the float expected
// back, and a loop checks every row and prints the failing input.
TEST(RoundForDisplay, RoundsByMagnitudeBand) {
    struct Case {
        float value;
        float shown;
    };
    // Below 3 four decimals stay, and larger bands keep fewer: 3.14159 gives 3.142, 31.4159 gives
    // 31.42, 3141.59 gives 3142, while 31415.9 passes unchanged. Halves go to the even neighbour,
    // so 3000.5 gives 3000 but 3001.5 gives 3002.
    const Case cases[] = {
        {2.71828f, 2.7183f},     {-2.71828f, -2.7183f}, {3.0f, 3.0f},           {3.00004f, 3.0f},
        {3.14159f, 3.142f},      {30.0f, 30.0f},        {31.4159f, 31.42f},     {314.159f, 314.2f},
        {3141.59f, 3142.0f},     {-3141.59f, -3142.0f}, {30000.0f, 30000.0f},   {29999.7f, 30000.0f},
        {31415.9f, 31415.9f},    {1e30f, 1e30f},        {0.00004f, 0.0f},       {0.00006f, 0.0001f},
        {2.5f, 2.5f},            {3000.5f, 3000.0f},    {3001.5f, 3002.0f},     {-3002.5f, -3002.0f},
        {12345.5f, 12346.0f},    {0.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundForDisplay(c.value), c.shown) << c.value;
}

TEST(RoundForDisplay, ShowsNoNegativeZero) {
    // -0.0f == 0.0f holds, so an equality check would miss the sign.
    EXPECT_FALSE(std::signbit(RoundForDisplay(-0.00004f)));
}

TEST(RoundForDisplay, PassesNonNumbersThrough) {
    EXPECT_TRUE(std::isnan(RoundForDisplay(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(RoundForDisplay(-std::numeric_limits<float>::infinity()), -std::numeric_limits<float>::infinity());
}

// A result keeps the digits its bound needs: the usual rounding while it
// moves the value by a quarter of the bound at most, finer decimals else.
TEST(RoundForDisplayWithin, KeepsTheDigitsTheBoundNeeds) {
    struct Case {
        float value, bound, shown;
    };
    // For 0.000447214 the usual four decimals give 0.0004, off by 0.000047, far over a quarter of
    // 2.5e-6, so finer decimals are needed.
    const Case cases[] = {
        {1.41421356f, 0.025f, 1.4142f},          {4.60517f, 0.025f, 4.605f},
        {0.000447214f, 2.5e-6f, 0.0004472f},     {-0.000447214f, 2.5e-6f, -0.0004472f},
        {1414.2136f, 33.34f, 1414.2f},            {0.00001f, 2.5e-6f, 0.00001f},
        {1.23456f, 0.0f, 1.2346f},
    };
    for (const Case& c : cases) {
        const float shown = RoundForDisplayWithin(c.value, c.bound);
        EXPECT_FLOAT_EQ(shown, c.shown) << c.value << " within " << c.bound;
        // A zero bound falls back to the usual rounding, and 1.2346 is not within 0 of 1.23456.
        if (c.bound > 0) {
            EXPECT_LE(std::fabs(shown - c.value), c.bound / 4) << c.value;
        }
    }
}

// A bound is never shown smaller than it is, and 0 only when it is 0.
TEST(BoundForDisplay, NeverSmallerThanTheBound) {
    struct Case {
        float bound, shown;
    };
    // Rounding goes upwards: 33.3333 becomes 33.34, not 33.33.
    const Case cases[] = {
        {0.025f, 0.025f}, {0.001f, 0.001f},   {2.5e-6f, 2.5e-6f}, {3.3333e-6f, 3.334e-6f},
        {33.3333f, 33.34f}, {0.070625f, 0.07063f}, {0.0f, 0.0f},   {1e6f, 1e6f},
    };
    for (const Case& c : cases) {
        const float shown = BoundForDisplay(c.bound);
        EXPECT_FLOAT_EQ(shown, c.shown) << c.bound;
        // The small relative slack allows for the float nearest to the shown decimal.
        EXPECT_GE(shown, c.bound * (1 - 1e-6f)) << c.bound;
    }
}

}  // namespace
}  // namespace velunis
