// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/fresh_function.h"

namespace velunis {
namespace {

// A function, a difference of two and a function against a value, each
// over an interval: the enclosure holds h and says what it cannot rule out.
TEST(FreshFunctionEnclosure, EnclosesTheFunctionTheDifferenceAndTheOffset) {
    const FreshFunction lone("X^2");
    const Enclosure square = lone.Enclose({1, 2});
    EXPECT_LE(square.value.lo, 1);
    EXPECT_GE(square.value.hi, 4);
    EXPECT_TRUE(square.CertainlyDefined());

    // 1000000 X against 1000001 X - 1: the difference is 1 - x exactly, so
    // a bracket off 1 excludes 0 and one around 1 holds it.
    const FreshFunction pair("1000000*X", "1000001*X-1");
    EXPECT_FALSE(pair.Enclose({0.999, 0.9999}).value.Contains(0));
    EXPECT_TRUE(pair.Enclose({0.9999, 1.0001}).value.Contains(0));
    EXPECT_TRUE(pair.EncloseRaw({0.999, 0.9999}).value.Contains(0));  // taken apart, each is a million wide

    const FreshFunction against("SIN(X)", "", 0.5f);
    const Enclosure e = against.Enclose({0.5, 0.6}, EnclosureOrder::Slope);
    EXPECT_LE(e.value.lo, std::sin(0.5) - 0.5);
    EXPECT_GE(e.value.hi, std::sin(0.6) - 0.5);
    EXPECT_TRUE(e.first.Contains(std::cos(0.55)));

    const FreshFunction broken("SIN(");
    EXPECT_FALSE(broken.Enclose({0, 1}).CertainlyDefined());
}

// The mirror h(-x) of an uneven function: its values, slope and second
// derivative over X are those of h(-x), in both enclosures and in the
// values as the program evaluates them.
TEST(FreshFunctionEnclosure, TheMirrorEnclosesTheFunctionOfMinusX) {
    const FreshFunction mirror = FreshFunction("EXP(X)+X^3").Mirrored();
    const auto h = [](double x) { return std::exp(-x) - x * x * x; };
    const auto slope = [](double x) { return -std::exp(-x) - 3 * x * x; };
    const auto second = [](double x) { return std::exp(-x) - 6 * x; };
    for (const Interval x : {Interval{0.5, 0.6}, Interval{-2, -1.5}}) {
        for (const Enclosure& e :
             {mirror.Enclose(x, EnclosureOrder::Second), mirror.EncloseRaw(x, EnclosureOrder::Second)}) {
            for (const double at : {x.lo, x.Mid(), x.hi}) {
                EXPECT_TRUE(e.value.Contains(h(at))) << at;
                EXPECT_TRUE(e.first.Contains(slope(at))) << at;
                EXPECT_TRUE(e.second.Contains(second(at))) << at;
            }
        }
    }
    float y = 0;
    ASSERT_TRUE(mirror.ValueAt(-2, y));
    EXPECT_NEAR(y, h(-2), 1e-5);
    EXPECT_NEAR(mirror.At(-2).y, h(-2), 1e-5);
    EXPECT_FLOAT_EQ(mirror.Mirrored().At(2).y, static_cast<float>(std::exp(2.0) + 8));
}

}  // namespace
}  // namespace velunis
