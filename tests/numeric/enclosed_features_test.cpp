// SPDX-License-Identifier: GPL-2.0-or-later
// The features of a range proved on enclosures: each true one found once,
// in a bracket that holds it, and nothing where there is none: double zeros
// and zeros at an end of the domain, values that only tend to zero, poles
// closer than a step, steps of the formula's branches too small to show,
// kinks where the concavity turns without a tangent.
#include "numeric/enclosed_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "numeric/enclosed_slope.h"

namespace velunis {
namespace {

constexpr double kStep = 0.025;
constexpr double kFrom = -3, kTo = 3;

struct Case {
    const char* f;
    std::vector<double> xs;  // the true features in [kFrom, kTo]
};

// Every bracket holds one true feature, and every feature is in one.
void ExpectBrackets(const std::vector<Bracket>& found, const Case& c) {
    ASSERT_EQ(found.size(), c.xs.size()) << c.f;
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_LE(found[i].lo, c.xs[i]) << c.f << " " << i;
        EXPECT_GE(found[i].hi, c.xs[i]) << c.f << " " << i;
        EXPECT_LT(found[i].hi - found[i].lo, 1e-6) << c.f << " " << i;
    }
}

TEST(EnclosedFeaturesTest, RootsAreProvedOrHeldInANarrowBracket) {
    const Case cases[] = {
        {"X^2-2", {-std::sqrt(2.0), std::sqrt(2.0)}},
        {"(X-1)^2", {1}},         // a double root: no sign change
        {"(1-X^2)^.5", {-1, 1}},  // at the ends of the domain
        {"X^(1/3)", {0}},
        {"1/LN(ABS(X))", {}},  // tends to 0 at 0, undefined there
        {"X^2+.000001", {}},
        {"1000001*X-1000000*X-.5", {0.5}},  // cancellation
        {"TAN(X)", {0}},                    // none at the poles ±pi/2
        {"ABS(X)/X", {}},
    };
    for (const Case& c : cases) ExpectBrackets(EnclosedRoots(FreshFunction(c.f), kFrom, kTo, kStep), c);
}

TEST(EnclosedFeaturesTest, BreaksAreFoundAndClassified) {
    struct Point {
        double x;
        PointKind kind;
        double limit;  // of a removable point
    };
    struct Breaks {
        const char* f;
        std::vector<Point> points;
    };
    constexpr PointKind pole = PointKind::Pole;
    const Breaks cases[] = {
        {"1/(X^2-.0001)", {{-0.01, pole, 0}, {0.01, pole, 0}}},  // within one step
        {"TAN(2*X)", {{-3 * M_PI / 4, pole, 0}, {-M_PI / 4, pole, 0}, {M_PI / 4, pole, 0}, {3 * M_PI / 4, pole, 0}}},
        {"SIN(X-1)/(X-1)", {{1, PointKind::Removable, 1}}},
        {"EXP(-1/X^2)", {{0, PointKind::Removable, 0}}},                                // underflows to 0
        {"1/LN(ABS(X))", {{-1, pole, 0}, {0, PointKind::Removable, 0}, {1, pole, 0}}},  // slowly to 0
        {"ABS(X-.5)/(X-.5)", {{0.5, PointKind::Jump, 0}}},
        {"SIN(1/X)", {{0, PointKind::Oscillation, 0}}},
    };
    for (const Breaks& c : cases) {
        const FreshFunction h(c.f);
        const std::vector<Bracket> found = EnclosedBreaks(h, kFrom, kTo, kStep);
        ASSERT_EQ(found.size(), c.points.size()) << c.f;
        for (size_t i = 0; i < found.size(); ++i) {
            const Point& p = c.points[i];
            EXPECT_LE(found[i].lo, p.x) << c.f;
            EXPECT_GE(found[i].hi, p.x) << c.f;
            const PointClass at = ClassifyBreak(h, found[i], kStep);
            EXPECT_EQ(at.kind, p.kind) << c.f << " at " << p.x;
            if (p.kind == PointKind::Removable) {
                EXPECT_LE(std::fabs(at.limit - p.limit), at.limit_error + 1e-6) << c.f;
            }
        }
    }
    // The program's ACO steps by 3.5E-07 at 0 (its P is not pi): no break
    // there that the classification keeps.
    const FreshFunction aco("ACO(X)");
    for (const Bracket& b : EnclosedBreaks(aco, -0.5, 0.5, kStep)) {
        EXPECT_EQ(ClassifyBreak(aco, b, kStep).kind, PointKind::Continuous);
    }
}

TEST(EnclosedFeaturesTest, TurnsOfTheSlopeAndOfTheConcavity) {
    struct Turns {
        const char* f;
        int order;
        std::vector<double> xs;
    };
    const Turns cases[] = {
        {"X^3-3*X", 1, {-1, 1}}, {"ABS(X-.01)", 1, {0.01}},  // a kink
        {"1/X^2", 1, {}},                                    // never at a pole
        {"TAN(X)", 2, {0}},                                  // none at the poles ±pi/2
        {"X*ABS(X)", 2, {0}},                                // the slope is continuous there
        {"ABS(X^2-1)", 2, {}},                               // the slope jumps at the kinks
        {"X^4", 2, {}},
    };
    for (const Turns& c : cases) {
        const std::vector<Turn> found = EnclosedTurns(FreshFunction(c.f), kFrom, kTo, kStep, c.order);
        ASSERT_EQ(found.size(), c.xs.size()) << c.f;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_LE(found[i].at.lo, c.xs[i] + 1e-9) << c.f;
            EXPECT_GE(found[i].at.hi, c.xs[i] - 1e-9) << c.f;
        }
    }
}

TEST(EnclosedFeaturesTest, SlopesAtAPoint) {
    struct SlopeCase {
        const char* f;
        double x;
        int order;
        bool settled;  // false: the enclosures cannot tell, the quotients decide
        SlopeKind kind;
        double value;
    };
    const SlopeCase cases[] = {
        {"SIN(X)", 1, 1, true, SlopeKind::Finite, std::cos(1.0)},
        {"EXP(X)", 0.3, 1, true, SlopeKind::Finite, std::exp(0.3)},
        {"1/X", 0.025, 2, true, SlopeKind::Finite, 2 / std::pow(0.025, 3)},
        {"X*ABS(X)", 0, 2, true, SlopeKind::None, 0},  // -2 on the left, 2 on the right
        {"ABS(X)", 0, 1, true, SlopeKind::None, 0},
        {"X^.5", 0, 1, false, SlopeKind::None, 0},  // an end of the domain
    };
    for (const SlopeCase& c : cases) {
        const std::optional<Slope> s =
            EnclosedSlopeAt(FreshFunction(c.f), static_cast<double>(static_cast<float>(c.x)), kStep, c.order);
        ASSERT_EQ(s.has_value(), c.settled) << c.f;
        if (!s) continue;
        EXPECT_EQ(s->kind, c.kind) << c.f;
        if (c.kind == SlopeKind::Finite) {
            EXPECT_NEAR(s->value, c.value, std::fabs(c.value) * 1e-6) << c.f;
        }
    }
}

}  // namespace
}  // namespace velunis
