// SPDX-License-Identifier: GPL-2.0-or-later
// The settling of candidates on the function itself: what kind of point a
// place is from its two one-sided behaviours, and where a sign change or a
// touching zero is a root.
#include "numeric/refine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace velunis {
namespace {

// Runs tables of formulas through the three settling calls and compares the answers with known
// values. Each row becomes a FreshFunction, which must compile before it goes to ClassifyPoint,
// RefineSignChange or TouchingZero. The rows without a root count as much as the others: they hold
// sign changes and minima that must be turned down. No state passes from one row or test to the
// next.
TEST(RefineTest, PointsAreClassifiedFromBothSides) {
    struct Case {
        const char* f;
        float x0;
        PointKind kind;
        double limit;  // of a removable point; of the right side of a jump
        double left;   // of the left side of a jump
    };
    const double e = std::exp(1.0);
    // For a pole or an oscillation the last two numbers are fillers, since only the kind is
    // compared there.
    const Case cases[] = {
        {"1/X^2", 0, PointKind::Pole, 0, 0},
        {"1/(X-1)^2", 1, PointKind::Pole, 0, 0},
        {"LOG(X*X)", 0, PointKind::Pole, 0, 0},
        {"EXP(1/X)", 0, PointKind::Pole, 0, 0},
        {"SIN(X)/X", 0, PointKind::Removable, 1, 0},
        {"(EXP(X)-1)/X", 0, PointKind::Removable, 1, 0},
        {"(1+X)^(1/X)", 0, PointKind::Removable, e, 0},
        {"X*SIN(1/X)", 0, PointKind::Removable, 0, 0},
        {"ABS(X)/X", 0, PointKind::Jump, 1, -1},
        {"SIN(1/X)", 0, PointKind::Oscillation, 0, 0},
        {"COS(1/X)", 0, PointKind::Oscillation, 0, 0},
        {"SIN(1/X^2)", 0, PointKind::Oscillation, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const FreshFunction h(c.f);
        ASSERT_TRUE(h.Compiled());
        const PointClass at = ClassifyPoint(h, c.x0, c.x0, 0.0125f, false);
        EXPECT_EQ(at.kind, c.kind);
        if (c.kind == PointKind::Removable) {
            // The allowed gap is the error that the classification itself reports, so a limit
            // further off than its own bound fails. The 1e-7 leaves room where that error is 0.
            EXPECT_LE(std::fabs(at.limit - c.limit), at.limit_error + 1e-7) << at.limit << " ± " << at.limit_error;
        }
        if (c.kind == PointKind::Jump) {
            EXPECT_LE(std::fabs(at.right.value - c.limit), at.right.error + 1e-7);
            EXPECT_LE(std::fabs(at.left.value - c.left), at.left.error + 1e-7);
        }
    }
}

TEST(RefineTest, SignChangesAreRootsOnlyWhereTheFunctionGoesToZero) {
    struct Case {
        const char* f;
        float a, b;
        std::optional<double> root;
    };
    // The last four rows change sign without a zero: two at a pole, two at a step. The last one
    // goes from about -.1 to .1 as x passes 0.
    const Case cases[] = {
        {"X^3-125", 4.99f, 5.015f, 5.0},
        {"EXP(X)-100", 4.6f, 4.625f, std::log(100.0)},
        {"X^2-2", 1.4f, 1.425f, std::sqrt(2.0)},
        {"X", -33.3f, 33.3f, 0.0},
        {"TAN(X)", 1.55f, 1.575f, std::nullopt},
        {"1/(X-.0125)", 0, 0.025f, std::nullopt},
        {"ABS(X-.01)/(X-.01)", 0, 0.025f, std::nullopt},
        {"100*X+SIN(X)/ABS(SIN(X))/10", -0.0125f, 0.0125f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const FreshFunction h(c.f);
        ASSERT_TRUE(h.Compiled());
        const SignChange r = RefineSignChange(h, c.a, c.b);
        EXPECT_EQ(r.root, c.root.has_value());
        if (c.root && r.root) {
            // Relative for large roots, absolute for small ones: log(100), about 4.6, may be off
            // by 4.6e-6, the root 0 by 1e-6.
            EXPECT_NEAR(r.x, *c.root, 1e-6 * std::max(1.0, std::fabs(*c.root)));
        }
    }
}

TEST(RefineTest, TouchingZerosAreDoubleRootsOnlyWhenTheMinimumIsZero) {
    struct Case {
        const char* f;
        float a, b;
        std::optional<double> root;
    };
    // The last two minima lie 1e-6 and 1e-9 above zero and must not pass as roots.
    const Case cases[] = {
        {"(X-.0125)^2", -0.025f, 0.025f, 0.0125},
        {"(X-1/3)^2", 0.3f, 0.35f, 1.0 / 3},
        {"X^2-2*X+1", 0.99f, 1.02f, 1.0},
        {"X^2+.000001", -0.025f, 0.025f, std::nullopt},
        {"(X-.0125)^2+.000000001", -0.025f, 0.025f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const FreshFunction h(c.f);
        ASSERT_TRUE(h.Compiled());
        const std::optional<float> root = TouchingZero(h, c.a, c.b);
        EXPECT_EQ(root.has_value(), c.root.has_value());
        if (root && c.root) {
            // Wider than for a sign change, because a square is flat at its zero: 1e-4 beside it
            // the value is only 1e-8.
            EXPECT_NEAR(*root, *c.root, 1e-4);
        }
    }
}

}  // namespace
}  // namespace velunis
