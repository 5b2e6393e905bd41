// SPDX-License-Identifier: GPL-2.0-or-later
// The measures on enclosures against their true values: the total's
// interval must hold the truth, and be as tight as the screen's digits need
// unless the evaluations ran out; poles end the measure, integrable peaks
// do not, and their part of the total is proved like the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/enclosed_measure.h"
#include "numeric/quadrature.h"

namespace velunis {
namespace {

// Break points as a sweep makes them: the limits and the columns between.
std::vector<double> Breaks(float a, float b, int columns) {
    std::vector<double> breaks{a};
    for (int i = 1; i < columns; ++i)
        breaks.push_back(static_cast<float>(a + (b - a) * static_cast<float>(i) / columns));
    breaks.push_back(b);
    return breaks;
}

struct MeasureCase {
    const char* f;
    float a;
    float b;
    MeasureKind kind;
    double truth;
    bool may_cap = false;
    const char* g = "";
};

// The limits -.7 and 1.3 as floats, without their sign.
const double kLow = static_cast<double>(.7f);
const double kHigh = static_cast<double>(1.3f);

TEST(EnclosedMeasure, TheTotalHoldsTheTruthAndIsTightWhereItCanBe) {
    const float tan_end = 1.570796f;
    const MeasureCase cases[] = {
        // Fast oscillation: halves that agree by chance prove nothing here.
        {"SIN(1000*X)", 0, 1, MeasureKind::Integral, (1 - std::cos(1000.0)) / 1000},
        // Arc length of SIN(1/X) from the float .001, by Arb's integration.
        {"SIN(1/X)", .001f, 1, MeasureKind::Length, 636.34548444},
        // Up to the float below pi/2: finite.
        {"TAN(X)", 0, tan_end, MeasureKind::Integral, -std::log(std::cos(static_cast<double>(tan_end)))},
        {"X^2", -3, 3, MeasureKind::Integral, 18},
        {"EXP(X)", 0, 3, MeasureKind::Integral, std::exp(3.0) - 1},
        {"X^.5", 0, 1, MeasureKind::Integral, 2.0 / 3},  // a vertical tangent at the end
        {"X^2", 0, 1, MeasureKind::Length, (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4},
        {"ABS(X)", -1, 1, MeasureKind::Length, 2 * std::sqrt(2.0)},  // a kink
        // Integrable peaks: at a break, inside a piece, at a decimal that is
        // no double, at an irrational point, at an end; a logarithm's.
        {"ABS(X)^(-.5)", -1, 1, MeasureKind::Integral, 4},
        {"ABS(X)^(-.5)", -.7f, 1.3f, MeasureKind::Integral, 2 * (std::sqrt(kLow) + std::sqrt(kHigh))},
        {"ABS(X-.3)^(-.5)", -1, 1, MeasureKind::Integral, 2 * (std::sqrt(1.3) + std::sqrt(.7))},
        {"ABS(X*X-2)^(-.5)", 1, 2, MeasureKind::Integral, std::atan(1.0) + std::acosh(std::sqrt(2.0))},
        {"X^(-1/3)", 0, 1, MeasureKind::Integral, 1.5},
        {"LN(ABS(X))", -.7f, 1.3f, MeasureKind::Integral,
         kHigh * std::log(kHigh) - kHigh + kLow * std::log(kLow) - kLow},
        // Vertical tangents: at an end, at a kink.
        {"X^.5", 0, 1, MeasureKind::Length, std::sqrt(5.0) / 2 + std::asinh(2.0) / 4},
        {"ABS(X)^.5", -1, 1, MeasureKind::Length, std::sqrt(5.0) + std::asinh(2.0) / 2},
        // At points that are no doubles, by mpmath's quadrature.
        {"ABS(X-.3)^.5", -1, 1, MeasureKind::Length, 2.947389635315238},
        {"ABS(X*X-2)^.5", 1, 2, MeasureKind::Length, 2.665913589420567},
        {"SIN(X)/X", -1, 1, MeasureKind::Integral, 1.8921661407343662},  // no value at 0 only
        {"SIN(X)", 0, 3, MeasureKind::Between, 2 * std::sqrt(2.0) - 1 - std::cos(3.0) - std::sin(3.0), false, "COS(X)"},
        {"1000000*X", 0, 2, MeasureKind::Between, 1, false, "1000001*X-1"},  // |1 - x| from 0 to 2
        // More than the evaluations allow: the bound is wide, and honest.
        {"SIN(100000*X)", 0, 1, MeasureKind::Integral, (1 - std::cos(100000.0)) / 100000, true},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(std::string(c.f) + " " + c.g);
        const FreshFunction h(c.f, c.g);
        const EnclosedMeasure m = MeasureEnclosed(h, c.kind, Breaks(c.a, c.b, 300));
        ASSERT_EQ(m.end, EnclosedMeasure::End::Done);
        EXPECT_TRUE(m.total.Contains(c.truth)) << "[" << m.total.lo << ", " << m.total.hi << "]";
        EXPECT_EQ(m.capped, c.may_cap);
        if (!m.capped) {
            EXPECT_LE((m.total.hi - m.total.lo) / 2, NegligibleBound(static_cast<float>(c.truth)));
        }
        ASSERT_EQ(m.steps.size(), 300u);
        Interval sum = Interval::Point(0);
        for (const Interval& s : m.steps) sum = sum + s;
        EXPECT_EQ(sum.lo, m.total.lo);
        EXPECT_EQ(sum.hi, m.total.hi);
    }
}

struct EndCase {
    const char* f;
    float a;
    float b;
    EnclosedMeasure::End end;
    double at;
};

TEST(EnclosedMeasure, APoleEndsItAndAGapWithoutValuesToo) {
    const EndCase cases[] = {
        {"1/X", -1, 1, EnclosedMeasure::End::Diverges, 0},
        {"1/(X-.3)^2", -1, 1, EnclosedMeasure::End::Diverges, 0.3},
        {"1/(X-.3)", -1, 1, EnclosedMeasure::End::Diverges, 0.3},
        {"TAN(X)", 0, 2, EnclosedMeasure::End::Diverges, 1.5707963267948966},
        {"TAN(2*X)", 0, 1, EnclosedMeasure::End::Diverges, 0.7853981633974483},  // its argument rounded
        {"1/(X*X-2)", 0, 2, EnclosedMeasure::End::Diverges, 1.4142135623730951},
        {"1/COS(X/2)", 0, 4, EnclosedMeasure::End::Diverges, 3.141592653589793},
        {"1/ABS(X-.3)", -1, 1, EnclosedMeasure::End::Diverges, 0.3},
        {"SIN(X)/X^2", -1, 1, EnclosedMeasure::End::Diverges, 0},
        // Where no rule tells (LN(ABS(X))/X diverges too): no value there,
        // never a total.
        {"LN(ABS(X))/X", -1, 1, EnclosedMeasure::End::NoValue, 0},
        // Undefined on (-.01, .01), between two columns.
        {"(X^2-.0001)^.5", -1, 1, EnclosedMeasure::End::NoValue, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.f);
        const FreshFunction h(c.f);
        const EnclosedMeasure m = MeasureEnclosed(h, MeasureKind::Integral, Breaks(c.a, c.b, 301));
        EXPECT_EQ(m.end, c.end);
        EXPECT_NEAR(m.at, c.at, 0.011);
        EXPECT_LT(m.steps.size(), 301u);
        EXPECT_FALSE(m.capped);
    }
}

TEST(EnclosedMeasure, AMirroredFunctionHasTheMirroredPeaksAndPoles) {
    // h(-x) over [-b, -a] measures h over [a, b]: the power forms beside a
    // peak or a pole must run at the mirrored point.
    const FreshFunction peak = FreshFunction("ABS(X-.3)^(-.5)").Mirrored();
    const EnclosedMeasure m = MeasureEnclosed(peak, MeasureKind::Integral, Breaks(-1, 1, 300));
    ASSERT_EQ(m.end, EnclosedMeasure::End::Done);
    EXPECT_TRUE(m.total.Contains(2 * (std::sqrt(1.3) + std::sqrt(.7))));
    const FreshFunction length = FreshFunction("ABS(X-.3)^.5").Mirrored();
    const EnclosedMeasure arc = MeasureEnclosed(length, MeasureKind::Length, Breaks(-1, 1, 300));
    ASSERT_EQ(arc.end, EnclosedMeasure::End::Done);
    EXPECT_TRUE(arc.total.Contains(2.947389635315238));
    const FreshFunction pole = FreshFunction("1/(X*X-2)").Mirrored();
    const EnclosedMeasure p = MeasureEnclosed(pole, MeasureKind::Integral, Breaks(-2, 0, 301));
    EXPECT_EQ(p.end, EnclosedMeasure::End::Diverges);
    EXPECT_NEAR(p.at, -std::sqrt(2.0), 0.01);
}

}  // namespace
}  // namespace velunis
