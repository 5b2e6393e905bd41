// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/round_for_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velunis {
namespace {

TEST(RoundForDisplay, RoundsByMagnitudeBand) {
    struct Case {
        float value;
        float shown;
    };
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
    EXPECT_FALSE(std::signbit(RoundForDisplay(-0.00004f)));
}

TEST(RoundForDisplay, PassesNonNumbersThrough) {
    EXPECT_TRUE(std::isnan(RoundForDisplay(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(RoundForDisplay(-std::numeric_limits<float>::infinity()), -std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace velunis
