// SPDX-License-Identifier: GPL-2.0-or-later
// Cases where a method that settles on samples fails and one that settles
// on enclosures must not: poles whose argument carries rounding, poles
// that are no extrema, two poles within one step, cancellation, roots at
// the ends of the domain, kinks of a derivative, and digits that are true.
// Each list is judged as the families' draws are (support/study_families.h).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/study_families.h"

namespace velunis {
namespace {

using testing::Draw;
using testing::Feature;
using testing::HeadlessRun;
using testing::RunScript;
using testing::Truth;
using testing::families::kPi;
using testing::families::Lattice;

// The default axes, X from -7.5 to 7.5.
Draw OnDefaultAxes(const std::string& f, char option, std::vector<Truth> truth, const std::string& g = "") {
    Draw d;
    d.f = f;
    d.g = g;
    d.option = option;
    d.truth = std::move(truth);
    d.check_y = true;
    return d;
}

std::vector<Truth> Poles(const std::vector<long double>& xs) {
    std::vector<Truth> out;
    for (const long double x : xs) out.push_back({x, 0, Feature::Pole});
    return out;
}

std::vector<Truth> Points(const std::vector<long double>& xs, long double y) {
    std::vector<Truth> out;
    for (const long double x : xs) out.push_back({x, y});
    return out;
}

TEST(CertifiedResultsTest, ListsHoldTheTruthWithinTheirBounds) {
    const long double r2 = std::sqrt(2.0L);
    const std::vector<Draw> cases = {
        // Poles whose argument carries rounding.
        OnDefaultAxes("TAN(2*X)", '4', Poles(Lattice(kPi / 4, kPi / 2, -8, 8))),
        OnDefaultAxes("1/(X*X-2)", '4', Poles({-r2, r2})),
        OnDefaultAxes("1/COS(X/2)", '4', Poles(Lattice(kPi, 2 * kPi, -8, 8))),
        OnDefaultAxes("TAN(X+1)", '4', Poles(Lattice(kPi / 2 - 1, kPi, -8, 8))),
        OnDefaultAxes("1/SIN(3*X)", '4', Poles(Lattice(0, kPi / 3, -8, 8))),
        // Poles are no extrema.
        OnDefaultAxes("TAN(2*X)", '5', {}),
        OnDefaultAxes("1/(X*X-2)", '6', {}),
        OnDefaultAxes("1/(X*X-2)", '5', {{0, -0.5L}}),
        // Two poles within one step.
        OnDefaultAxes("1/(X^2-.0001)", '4', Poles({-0.01L, 0.01L})),
        // Cancellation: one meeting point.
        OnDefaultAxes("1000000*X", 'T', {{1, 1000000}}, "1000001*X-1"),
        // Roots at the ends of the domain.
        OnDefaultAxes("(1-X^2)^.5", '3', Points({-1, 1}, 0)),
        OnDefaultAxes("X^(1/3)", '3', Points({0}, 0)),
        OnDefaultAxes("X^.5", '3', Points({0}, 0)),
        // The inflection points of a fast wave are its zeros.
        OnDefaultAxes("SIN(50*X)", '7', Points(Lattice(0, kPi / 50, -8, 8), 0)),
    };
    for (const Draw& d : cases) {
        SCOPED_TRACE(testing::Describe(d));
        for (const std::string& problem : testing::RunAndJudge(d)) ADD_FAILURE() << problem;
    }
}

// TAN(1000*X) has some eight roots and eight poles in each step, more than
// the result tables can hold one per column: the study lists what fits,
// every one of them true, and ends as any other.
TEST(CertifiedResultsTest, MoreResultsThanColumnsAreListedAsFarAsTheyFit) {
    for (const char option : {'3', '4'}) {
        const long double shift = option == '3' ? 0 : kPi / 2000;
        std::vector<Truth> truth;
        for (const long double x : Lattice(shift, kPi / 1000, -8, 8)) {
            truth.push_back({x, 0, option == '3' ? Feature::Point : Feature::Pole, 0, false});
        }
        const Draw d = OnDefaultAxes("TAN(1000*X)", option, truth);
        EXPECT_TRUE(testing::RunAndJudge(d).empty()) << option;
    }
}

// The prompt line of the derivative at a point, and of the derived graphs
// at the column where the sweep is stopped.
TEST(CertifiedResultsTest, DerivativesShowTrueDigitsAndNoneWhereThereIsNone) {
    struct Case {
        std::string keys;
        std::string prompt;
    };
    const std::vector<Case> cases = {
        {"ASIN(X){Enter}O81{Enter}", "x= 1 y'= .5403"},
        {"AEXP(X){Enter}O8.3{Enter}", "x= .3 y'= 1.3499"},
        // The second derivative of X*ABS(X) is -2 left of 0 and 2 right of it.
        {"AX*ABS(X){Enter}OG{wait 299}{Esc}", "x= 0     NO TE SEGONA DERIVADA"},
    };
    for (const Case& c : cases) {
        const HeadlessRun run = RunScript(c.keys);
        EXPECT_EQ(run.TextAt(run.v->state.TextRows, 1, static_cast<int>(c.prompt.size())), c.prompt) << c.keys;
    }
}

TEST(CertifiedResultsTest, TheDerivativeGraphOnAWideAxisHasItsValues) {
    // X from 0 to 30000: a step of 50 between columns, where the sine turns
    // eight times; its derivative at 1500 (column 50) is cos(1500).
    const HeadlessRun run =
        RunScript("ASIN(X){Down}{Down}{Down}{Down}{Down}{Del}{Del}{Del}{Del}0{Down}{Del}{Del}{Del}30000{Enter}OF");
    ASSERT_FLOAT_EQ(run.v->state.XRight, 30000);
    EXPECT_NEAR(run.v->study.ResultY[50 - kFirstPlotColumn], std::cos(1500.0), 5e-5);
}

}  // namespace
}  // namespace velunis
