// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/round_for_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "platform/number_format.h"

namespace velunis {
namespace {

TEST(RoundForDisplay, RoundsByMagnitudeBand) {
    struct Case {
        float value;
        float shown;
    };
    const Case cases[] = {
        {2.71828f, 2.7183f},  {-2.71828f, -2.7183f}, {3.0f, 3.0f},         {3.00004f, 3.0f},    {3.14159f, 3.142f},
        {30.0f, 30.0f},       {31.4159f, 31.42f},    {314.159f, 314.2f},   {3141.59f, 3142.0f}, {-3141.59f, -3142.0f},
        {30000.0f, 30000.0f}, {29999.7f, 30000.0f},  {31415.9f, 31415.9f}, {1e30f, 1e30f},      {0.00004f, 0.0f},
        {0.00006f, 0.0001f},  {2.5f, 2.5f},          {3000.5f, 3000.0f},   {3001.5f, 3002.0f},  {-3002.5f, -3002.0f},
        {12345.5f, 12346.0f}, {0.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundForDisplay(c.value), c.shown) << c.value;
}

TEST(RoundForDisplay, ShowsNoNegativeZero) { EXPECT_FALSE(std::signbit(RoundForDisplay(-0.00004f))); }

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
    const Case cases[] = {
        {1.41421356f, 0.025f, 1.4142f},      {4.60517f, 0.025f, 4.605f},
        {0.000447214f, 2.5e-6f, 0.0004472f}, {-0.000447214f, 2.5e-6f, -0.0004472f},
        {1414.2136f, 33.34f, 1414.2f},       {0.00001f, 2.5e-6f, 0.00001f},
        {1.23456f, 0.0f, 1.2346f},
    };
    for (const Case& c : cases) {
        const float shown = RoundForDisplayWithin(c.value, c.bound);
        EXPECT_FLOAT_EQ(shown, c.shown) << c.value << " within " << c.bound;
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
    const Case cases[] = {
        {0.025f, 0.025f},   {0.001f, 0.001f},      {2.5e-6f, 2.5e-6f}, {3.3333e-6f, 3.334e-6f},
        {33.3333f, 33.34f}, {0.070625f, 0.07063f}, {0.0f, 0.0f},       {1e6f, 1e6f},
    };
    for (const Case& c : cases) {
        const float shown = BoundForDisplay(c.bound);
        EXPECT_FLOAT_EQ(shown, c.shown) << c.bound;
        EXPECT_GE(shown, c.bound * (1 - 1e-6f)) << c.bound;
    }
}

// An enclosure's digits: the usual ones where all of it rounds to them,
// else those down to the place of a one-digit bound that covers it.
TEST(DigitsOfEnclosure, ShowsOnlyDigitsThatAreRight) {
    struct Case {
        double mid, radius;
        float value, bound;
    };
    const Case cases[] = {
        {0.8414709848, 1e-9, 0.8415f, 0},  // tight: as RoundForDisplay
        {14.9741403, 5e-5, 14.974f, 0},
        {0.54030230, 1e-12, 0.5403f, 0},
        {636.3457, 0.06, 636.3f, 0.2f},  // .06 wide, .0457 rounded off: .2
        {12.3456, 0.4, 12.3f, 0.5f},
        {12.3456, 0.96, 12.0f, 2.0f},  // the bound's place moves up once
        {4.06e-5, 0.133, 0.0f, 0.2f},  // no digit is right: 0 and the bound
        {-7.5, 30, -10.0f, 40.0f},
        {31234.4, 0.2, 31234.4f, 0.3f},  // the float 31234.4 is .0004 off
        {0.12344, 0.00004, 0.1234f, 0.00008f},
    };
    for (const Case& c : cases) {
        const EnclosedDigits d = DigitsOfEnclosure(c.mid, c.radius);
        EXPECT_FLOAT_EQ(d.value, c.value) << c.mid << " +- " << c.radius;
        EXPECT_FLOAT_EQ(d.bound, c.bound) << c.mid << " +- " << c.radius;
        // Whatever it shows holds every value of the enclosure.
        const double allowed = d.bound > 0 ? d.bound : DisplayHalfUnit(d.value);
        EXPECT_LE(std::fabs(c.mid - d.value) + c.radius, allowed * (1 + 1e-7)) << c.mid << " +- " << c.radius;
    }
    EXPECT_TRUE(std::isinf(DigitsOfEnclosure(1, std::numeric_limits<double>::infinity()).bound));
}

// The bound as it is printed: one significant digit, and that decimal
// covers the enclosure and the rounding of the value. The float nearest a
// decimal such as 8E-05 lies below it; raised past it, it printed as
// 8.000001E-05.
TEST(DigitsOfEnclosure, PrintsItsBoundAsOneDigitThatCoversTheEnclosure) {
    std::mt19937_64 random(20270105);
    std::uniform_real_distribution<double> unit(0, 1);
    int bounds = 0;
    for (int i = 0; i < 20000; ++i) {
        const double mid = (unit(random) - 0.5) * std::pow(10.0, 6 * unit(random) - 3);
        const double radius = std::pow(10.0, -9 * unit(random));
        const EnclosedDigits d = DigitsOfEnclosure(mid, radius);
        if (!(d.bound > 0)) continue;
        ++bounds;
        const std::string text = FormatNumber(d.bound);
        const std::string mantissa = text.substr(0, text.find('E'));
        int significant = 0;
        for (char c : mantissa) significant += c >= '1' && c <= '9';
        EXPECT_EQ(significant, 1) << text << " for " << mid << " +- " << radius;
        const long double printed = std::strtold(text.c_str(), nullptr);
        EXPECT_GE(printed, static_cast<long double>(std::fabs(mid - static_cast<double>(d.value))) + radius)
            << text << " for " << mid << " +- " << radius;
    }
    EXPECT_GT(bounds, 1000);
}

}  // namespace
}  // namespace velunis
