// SPDX-License-Identifier: GPL-2.0-or-later
// What an enclosure says beside its bounds: where the formula may have no
// value, may jump or may have no derivative, and how tight the bounds are
// where nothing is lost. The values themselves are checked against Arb in
// tests/oracle/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/compiled_expression.h"
#include "expr/compiler.h"
#include "expr/function_table.h"
#include "expr/interval.h"
#include "expr/interval_evaluation.h"

namespace velunis {
namespace {

Enclosure Enclose(const std::string& text, Interval x, EnclosureOrder order = EnclosureOrder::Second) {
    CompiledExpression expr;
    std::string t = text;
    float status = 0;
    CompileExpression(expr, t, status);
    EXPECT_EQ(status, 0) << text;
    return EncloseFormula(expr, x, order);
}

enum class Expect { Defined, Maybe, Nowhere };

struct DomainCase {
    const char* text;
    Interval x;
    Expect defined;
    bool jump;  // maybe_jump
};

TEST(IntervalEvaluation, SaysWhereTheFormulaMayHaveNoValueOrJump) {
    const DomainCase cases[] = {
        {"1/X", {-1, 1}, Expect::Maybe, false},
        {"1/X", {0.5, 1}, Expect::Defined, false},
        {"1/(0*X)", {0, 1}, Expect::Nowhere, false},
        {"1/(X-X)", {0, 1}, Expect::Maybe, false},  // X-X is [-1, 1] to intervals
        {"LN(X)", {-2, -1}, Expect::Nowhere, false},
        {"LN(X)", {-1, 1}, Expect::Maybe, false},
        {"LOG(X)", {1, 2}, Expect::Defined, false},
        {"ASI(X)", {2, 3}, Expect::Nowhere, false},
        {"ASI(X)", {0.5, 1}, Expect::Defined, true},     // its kernel's end at 1 is the float 1.570796
        {"ACO(X)", {-0.1, 0.1}, Expect::Defined, true},  // P instead of pi below 0
        {"ACO(X)", {0.1, 0.2}, Expect::Defined, false},
        {"ACG(X)", {-1.5, -0.5}, Expect::Maybe, false},
        {"TAN(X)", {1.5, 1.6}, Expect::Maybe, false},
        {"TAN(2*X)", {0.78, 0.79}, Expect::Maybe, false},  // pi/4 inside, whatever 2*X rounds to
        {"TAN(2*X)", {0.7, 0.78}, Expect::Defined, false},
        {"TAG(X)", {89, 91}, Expect::Maybe, false},
        {"X^(1/3)", {-1, 1}, Expect::Maybe, false},
        {"X^(1/3)", {0, 1}, Expect::Defined, false},
        {"X^(-2)", {-1, 1}, Expect::Maybe, false},
        {"(-2)^X", {0.5, 0.7}, Expect::Nowhere, false},
        {"(-2)^X", {0.5, 3}, Expect::Maybe, false},
        {"EXP(X)", {100, 101}, Expect::Maybe, false},  // beyond single precision
        {"EXP(X)-EXP(X)", {100, 101}, Expect::Maybe, false},
    };
    for (const DomainCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Enclosure e = Enclose(c.text, c.x);
        EXPECT_EQ(e.CertainlyDefined(), c.defined == Expect::Defined);
        EXPECT_EQ(e.CertainlyUndefined(), c.defined == Expect::Nowhere);
        EXPECT_EQ(e.flags.maybe_jump, c.jump);
    }
}

TEST(IntervalEvaluation, ADivisorHoldingZeroGivesAnUnboundedSide) {
    const Enclosure right = Enclose("1/X", {0, 2});
    EXPECT_EQ(right.value.lo, 0.5);
    EXPECT_TRUE(std::isinf(right.value.hi));
    const Enclosure both = Enclose("1/X", {-1, 2});
    EXPECT_TRUE(std::isinf(both.value.lo) && std::isinf(both.value.hi));
    // A pole whose argument is rounded: no sample lands on it, the
    // enclosure still holds it.
    const Enclosure pole = Enclose("1/(X*X-2)", {1.41, 1.42});
    EXPECT_FALSE(pole.value.IsBounded());
    EXPECT_TRUE(pole.flags.maybe_undefined);
}

struct DerivativeCase {
    const char* text;
    Interval x;
    bool slope;   // SlopeCertain
    bool second;  // SecondCertain
};

TEST(IntervalEvaluation, SaysWhereADerivativeMayNotExist) {
    const DerivativeCase cases[] = {
        {"X*ABS(X)", {-1e-3, 1e-3}, false, false},
        {"X*ABS(X)", {0.1, 0.2}, true, true},
        {"ABS(X-1)", {0.5, 2}, false, false},
        {"X^.5", {0, 1}, false, false},  // a vertical tangent at 0
        {"X^.5", {1, 2}, true, true},
        {"X^1.5", {0, 1}, true, false},  // f'' unbounded at 0
        {"ASI(X)", {0, 1}, false, false},
        {"ASI(X)", {0, 0.9}, true, true},
        {"SIN(X)^2+COS(X)^2", {-10, 10}, true, true},
    };
    for (const DerivativeCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Enclosure e = Enclose(c.text, c.x);
        EXPECT_EQ(e.SlopeCertain(), c.slope);
        EXPECT_EQ(e.SecondCertain(), c.second);
    }
}

// Each function's interval rule against its own kernel: wherever the
// kernel gives a float, that float is the rule's point enclosure rounded to
// single precision (within half its last place).
TEST(IntervalEvaluation, EveryRuleAgreesWithItsKernel) {
    std::vector<float> points;
    for (int i = -400; i <= 400; ++i) points.push_back(static_cast<float>(i) / 128.0f);
    for (float p : {0.1f, -0.7f, 0.99999f, -0.99999f, 1.0f, -1.0f, 0.0f, 89.9f, 90.0f, 180.0f, 270.0f, 1000.5f,
                    -12345.678f, 1.570796f, 30.0f, 38.0f, -40.0f}) {
        points.push_back(p);
    }
    for (const FunctionRow& row : kFunctionTable) {
        // No static_assert can see the rules' addresses under every build.
        ASSERT_NE(row.interval, nullptr) << row.spelling;
        ASSERT_NE(row.derivatives, nullptr) << row.spelling;
        int compared = 0;
        for (const float a : points) {
            float r = 0;
            if (!row.kernel(a, r)) continue;
            EnclosureFlags flags;
            const Interval e = row.interval(Interval::Point(a), flags);
            // Half a unit in the float's last place, subnormal ones too.
            const double allowed = std::fabs(static_cast<double>(r)) * 0x1p-24 + 0x1p-150;
            EXPECT_TRUE(!e.IsEmpty() && r >= e.lo - allowed && r <= e.hi + allowed)
                << row.spelling << a << "): kernel " << r << ", rule [" << e.lo << ", " << e.hi << "]";
            ++compared;
        }
        EXPECT_GT(compared, 50) << row.spelling;
    }
}

struct TightCase {
    const char* text;
    Interval x;
    Interval value;  // exactly this: no operation on these rounds
};

TEST(IntervalEvaluation, ExactOperationsLoseNothing) {
    const TightCase cases[] = {
        {"X^2", {-1, 2}, {0, 4}},       {"X*X", {-1, 2}, {0, 4}},  // x times x is recorded as its square
        {"ABS(X)-3", {-5, 1}, {-3, 2}}, {"2*X+1", {0.5, 1.5}, {2, 4}},    {"X/4", {1, 2}, {0.25, 0.5}},
        {"X^3", {-2, 3}, {-8, 27}},     {"(X-1)^(-1)", {2, 3}, {0.5, 1}},
    };
    for (const TightCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Enclosure e = Enclose(c.text, c.x);
        EXPECT_EQ(e.value.lo, c.value.lo);
        EXPECT_EQ(e.value.hi, c.value.hi);
    }
}

TEST(IntervalEvaluation, DerivativesCarryTheChainAndProductRules) {
    // (x^2 + 1)' = 2x, '' = 2 at a point, exactly.
    const Enclosure square = Enclose("X^2+1", Interval::Point(3));
    EXPECT_EQ(square.first.lo, 6);
    EXPECT_EQ(square.first.hi, 6);
    EXPECT_EQ(square.second.lo, 2);
    EXPECT_EQ(square.second.hi, 2);
    // SIN(X) at 1: cos 1 = .5403023..., the digits the issue asks for.
    const Enclosure sine = Enclose("SIN(X)", Interval::Point(1));
    EXPECT_LE(sine.first.lo, 0.54030230586813977);
    EXPECT_GE(sine.first.hi, 0.54030230586813977);
    EXPECT_LT(sine.first.hi - sine.first.lo, 1e-14);
    // An order asked for leaves the others unbounded.
    const Enclosure value_only = Enclose("SIN(X)", Interval::Point(1), EnclosureOrder::Value);
    EXPECT_FALSE(value_only.first.IsBounded());
    const Enclosure slope_only = Enclose("SIN(X)", Interval::Point(1), EnclosureOrder::Slope);
    EXPECT_TRUE(slope_only.first.IsBounded());
    EXPECT_FALSE(slope_only.second.IsBounded());
}

TEST(IntervalEvaluation, ConstantsAreTheDecimalsTyped) {
    // .1 is no float: the enclosure of .1*X at 1 holds 1/10 and leaves out
    // the float .1 (1.0000000149e-1).
    const Enclosure tenth = Enclose(".1*X", Interval::Point(1));
    EXPECT_LT(tenth.value.hi, static_cast<double>(0.1f));
    EXPECT_LE(tenth.value.lo, 0.1);
    EXPECT_GE(tenth.value.hi, 0.1);
    // A constant formula: PI is the decimal 3.141593, twice.
    const Enclosure two_pi = Enclose("2*PI", {0, 1});
    EXPECT_TRUE(two_pi.value.Contains(6.283186));
    EXPECT_LT(two_pi.value.Width(), 1e-14);
    EXPECT_EQ(two_pi.first.lo, 0);
    // Folded in single precision, 1/3 is 0.333333343; the bounds are of 1/3.
    const Enclosure third = Enclose("X*(1/3)", Interval::Point(3));
    EXPECT_TRUE(third.value.Contains(1));
    EXPECT_LT(third.value.Width(), 1e-15);
}

TEST(IntervalEvaluation, ATypedDecimalIsAPointExactlyWhenADoubleIsIt) {
    // Short decimals are judged by arithmetic, long ones by printing the
    // double in full: both kinds, exact and not, on both sides of 2^53.
    const struct {
        const char* digits;
        bool exact;
    } cases[] = {
        {"2", true},           {"0.5", true},          {".25", true},         {"1.0625", true},
        {"4096.0625", true},   {"12345678.5", true},   {"0.000030517578125", true},
        {"9007199254740992", true},  // 2^53: beyond the arithmetic's 53 bits
        {"36028797018963968", true},  // 2^55
        {"2.50000", true},     {"0.1", false},         {"0.3", false},        {"2.675", false},
        {"123.456", false},    {"0.30000000000000004", false},                {"9007199254740993", false},
        {"1234567890123456789", false},  // more digits than the arithmetic keeps
    };
    for (const auto& c : cases) {
        const double d = std::strtod(c.digits, nullptr);
        const Interval typed = EncloseDecimal(c.digits);
        if (c.exact) {
            EXPECT_TRUE(typed.IsPoint() && typed.lo == d) << c.digits;
        } else {
            EXPECT_EQ(typed.lo, std::nextafter(d, -INFINITY)) << c.digits;
            EXPECT_EQ(typed.hi, std::nextafter(d, INFINITY)) << c.digits;
        }
    }
}

TEST(IntervalEvaluation, TheCentredFormKeepsWhatCancels) {
    // SIN(1000*X) over a thousandth: the plain enclosure is [-1, 1] wide
    // at once only where a crest lies inside; the centred one follows the
    // slope.
    CompiledExpression expr;
    std::string text = "SIN(X)-X";
    float status = 0;
    CompileExpression(expr, text, status);
    const Interval x{0.5, 0.5001};
    const Enclosure plain = EncloseFormula(expr, x);
    const Enclosure centred = EncloseCentred(expr, x);
    EXPECT_GT(plain.value.Width(), 1.5e-4);
    EXPECT_LT(centred.value.Width(), 0.2e-4);
    EXPECT_LE(centred.value.lo, std::sin(0.5) - 0.5);
    EXPECT_GE(centred.value.hi, std::sin(0.5001) - 0.5001);
}

TEST(IntervalEvaluation, DifferenceOfTwoFormulasIsOneEnclosure) {
    // 1000000 X and 1000001 X - 1 meet at 1 only: their difference over a
    // bracket away from 1 excludes 0, and over one around 1 holds it.
    CompiledExpression f;
    CompiledExpression g;
    std::string tf = "1000000*X";
    std::string tg = "1000001*X-1";
    float status = 0;
    CompileExpression(f, tf, status);
    CompileExpression(g, tg, status);
    const auto difference = [&](Interval x) { return EncloseDifference(f, g, x).value; };
    EXPECT_FALSE(difference({0.9, 0.99}).Contains(0));
    EXPECT_FALSE(difference({1.001, 1.1}).Contains(0));
    EXPECT_TRUE(difference({0.99, 1.01}).Contains(0));
    EXPECT_TRUE(difference({1.0, 1.0}).Contains(0));
    // Two enclosures taken apart lose it: each is a million wide.
    EXPECT_TRUE(EnclosureDifference(EncloseFormula(f, {0.9, 0.99}), EncloseFormula(g, {0.9, 0.99})).value.Contains(0));
}

}  // namespace
}  // namespace velunis
