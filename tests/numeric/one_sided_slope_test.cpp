// SPDX-License-Identifier: GPL-2.0-or-later
// The derivative and second derivative at a point from fresh values on both
// sides, against closed forms: smooth points, kinks at and near x, cusps,
// vertical tangents, ends of the domain and points beside a pole.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/fresh_function.h"
#include "numeric/one_sided_slope.h"

namespace velunis {
namespace {

constexpr float kStep = 0.025f;   // the plot step of the default axes

struct SlopeCase {
    const char* f;
    float x;
    SlopeKind kind;
    double truth;   // the value when Finite, the sign when Unbounded
};

Slope Evaluate(const SlopeCase& c, bool second) {
    const FreshFunction f(c.f);
    float y = 0;
    EXPECT_TRUE(f.ValueAt(c.x, y)) << c.f;
    return second ? SecondDerivativeAt(f.Values(), c.x, y, kStep) : SlopeAt(f.Values(), c.x, y, kStep);
}

void Expect(const SlopeCase& c, const Slope& got, double relative) {
    const std::string label = std::string(c.f) + " at " + std::to_string(c.x);
    ASSERT_EQ(static_cast<int>(got.kind), static_cast<int>(c.kind)) << label << " value " << got.value;
    if (c.kind == SlopeKind::Finite) {
        EXPECT_NEAR(got.value, c.truth, relative * (1 + std::fabs(c.truth))) << label;
    }
    if (c.kind == SlopeKind::Unbounded) {
        EXPECT_EQ(got.sign, static_cast<int>(c.truth)) << label;
    }
}

TEST(OneSidedSlopeTest, FirstDerivativeAgainstClosedForms) {
    const double e = std::exp(1.0);
    for (const SlopeCase& c : {
             SlopeCase{"X^2", 1, SlopeKind::Finite, 2},
             SlopeCase{"EXP(X)", 1, SlopeKind::Finite, e},
             SlopeCase{"SIN(X)", 0.5f, SlopeKind::Finite, std::cos(0.5)},
             SlopeCase{"LN(X)", 0.001f, SlopeKind::Finite, 1000},          // far below the plot step
             SlopeCase{"1/X", 0.01f, SlopeKind::Finite, -10000},           // x - h crosses the pole
             SlopeCase{"1/X", -0.01f, SlopeKind::Finite, -10000},
             SlopeCase{"1/(X-.0125)", 0, SlopeKind::Finite, -6400},
             SlopeCase{"1/(X-.0125)^2", 0.025f, SlopeKind::Finite, -2 / std::pow(0.0125, 3)},
             SlopeCase{"ABS(X-.0125)", 0, SlopeKind::Finite, -1},          // the kink lies between samples
             SlopeCase{"(X*X*X)^0.5", 0, SlopeKind::Finite, 0},            // one side only, flat
             SlopeCase{"ABS(X)", 0, SlopeKind::None, 0},                   // slopes -1 and 1
             SlopeCase{"ABS(X)*2+X", 0, SlopeKind::None, 0},               // slopes -1 and 3
             SlopeCase{"(X*X)^(1/3)", 0, SlopeKind::None, 0},              // a cusp
             SlopeCase{"(ABS(X))^0.5", 0, SlopeKind::None, 0},
             SlopeCase{"X^0.5", 0, SlopeKind::Unbounded, 1},               // vertical tangent at the end
             SlopeCase{"-X^0.5", 0, SlopeKind::Unbounded, -1},
             // Away from 0 the halved steps reach x's own resolution and repeat a point.
             SlopeCase{"-(X-.25)^.25", 0.25f, SlopeKind::Unbounded, -1},
             SlopeCase{"(1.25-X)^.5", 1.25f, SlopeKind::Unbounded, -1},
             // sign(x) sqrt(2|x|): both sides rise without bound.
             SlopeCase{"(X+ABS(X))^0.5-(ABS(X)-X)^0.5", 0, SlopeKind::Unbounded, 1},
             SlopeCase{"X*X*SIN(1/(X+1))", -0.5f, SlopeKind::Finite,
                       2 * -0.5 * std::sin(2.0) - 0.25 * std::cos(2.0) * 4},
         }) {
        Expect(c, Evaluate(c, false), 2e-4);
    }
}

TEST(OneSidedSlopeTest, SecondDerivativeAgainstClosedForms) {
    for (const SlopeCase& c : {
             SlopeCase{"X^3", 1, SlopeKind::Finite, 6},
             SlopeCase{"SIN(X)", 1, SlopeKind::Finite, -std::sin(1.0)},
             SlopeCase{"1/X", 0.025f, SlopeKind::Finite, 2 / std::pow(0.025, 3)},
             SlopeCase{"2*X+1", 7, SlopeKind::Finite, 0},
             SlopeCase{"ABS(X-.0125)", 0, SlopeKind::Finite, 0},   // the kink is beside x, not at it
             SlopeCase{"ABS(X)", 0, SlopeKind::None, 0},
             SlopeCase{"(X*X*X)^0.5", 0, SlopeKind::None, 0},      // no left side
         }) {
        Expect(c, Evaluate(c, true), 1e-2);
    }
}

}  // namespace
}  // namespace velunis
