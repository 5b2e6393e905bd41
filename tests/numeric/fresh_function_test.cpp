// SPDX-License-Identifier: GPL-2.0-or-later
// The one fresh evaluation of a drawn function: the value with a bound and
// the program's own value are the same number wherever either has one, for
// a function, a difference of two and a function against a typed value.
#include "numeric/fresh_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velunis {
namespace {

struct FreshCase {
    const char* f;
    const char* g;
    float offset;
};

TEST(FreshFunctionTest, TheBoundedAndTheProgramsValueAgreeWhereverEitherHasOne) {
    const FreshCase cases[] = {
        {"SIN(X)/X", "", 0},      {"LN(X)", "", 0},       {"1/(X-1)", "", 0},
        {"ASI(X)+ACG(X)", "", 0}, {"X^2", "X*X", 0},      {"EXP(X)", "ALO(X)", 0},
        {"TAG(X)", "", 0.5f},     {"X^0.5", "LOG(X)", 2}, {"ALO(30)*X", "ALO(30)*(0-X)", 0},
    };
    const float xs[] = {-2, -1, -0.5f, 0, 0.1f, 0.5f, 1, 1.5f, 90, 1e10f};
    for (const FreshCase& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " - (" + c.g + ") - " + std::to_string(c.offset));
        const FreshFunction h(c.f, c.g, c.offset);
        ASSERT_TRUE(h.Compiled());
        for (const float x : xs) {
            SCOPED_TRACE(x);
            const Evaluated bounded = h.At(x);
            float y = std::numeric_limits<float>::quiet_NaN();
            ASSERT_EQ(h.ValueAt(x, y), bounded.defined);
            if (!bounded.defined) continue;
            EXPECT_EQ(y, bounded.y);
            EXPECT_GE(bounded.error, 0);
            float through_values = 0;
            ASSERT_TRUE(h.Values()(x, through_values));
            EXPECT_EQ(through_values, y);
        }
    }
}

TEST(FreshFunctionTest, ADifferenceHasAValueOnlyWhereBothFunctionsHaveOne) {
    const FreshFunction h("LN(X)", "1/(X-1)");
    float y = 0;
    EXPECT_FALSE(h.ValueAt(-1, y));  // no logarithm
    EXPECT_FALSE(h.ValueAt(1, y));   // the pole of the second
    EXPECT_FALSE(h.At(1).defined);
    ASSERT_TRUE(h.ValueAt(2, y));
    EXPECT_FLOAT_EQ(y, std::log(2.0f) - 1);
    // The difference of two values beyond single precision has none.
    const FreshFunction overflow("3*ALO(38)", "0-3*ALO(38)");
    ASSERT_TRUE(overflow.Compiled());
    EXPECT_FALSE(overflow.ValueAt(0, y));
    EXPECT_FALSE(overflow.At(0).defined);
}

TEST(FreshFunctionTest, AFormulaThatDoesNotCompileHasNoValue) {
    const FreshFunction h("SIN(X", "");
    float y = 0;
    EXPECT_FALSE(h.Compiled());
    EXPECT_FALSE(h.ValueAt(1, y));
    EXPECT_FALSE(h.At(1).defined);
}

}  // namespace
}  // namespace velunis
