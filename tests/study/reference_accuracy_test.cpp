// SPDX-License-Identifier: GPL-2.0-or-later
// The numbers the studies list against an independent reference: the exact
// roots, extrema and integrals of a few smooth functions. Every listed root
// and extremum must lie within the error bounds the program prints
// (δx = ErrorDX, δy = ErrorDY) of the true point, and every integral within
// the trapezoid error bound (b - a) h² max|f''| / 12 of the exact value,
// plus 0.00005 for the four-decimal display rounding and 0.00001 for the
// single-precision sum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::RunScript;

struct Point {
    double x;
    double y;
};

// Runs a scan of the options box with enough C presses to pass every
// result; the run ends at the print menu, where the bounds stand.
testing::HeadlessRun Scan(const std::string& f, char option) {
    return RunScript("A" + f + "{Enter}O" + std::string(1, option) + std::string(12, 'C'));
}

std::vector<Point> Listed(const testing::HeadlessRun& run, char mark) {
    const auto s = run.State();
    const std::string marks = s["SampleMark"]["7"];
    std::vector<Point> points;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] == mark) points.push_back({s["ResultX"][i].get<double>(), s["ResultY"][i].get<double>()});
    }
    return points;
}

struct ScanCase {
    const char* f;
    char option;
    char mark;
    std::vector<Point> truth;
    bool check_y;
};

TEST(ReferenceAccuracyTest, RootsAndExtremaLieWithinThePrintedBounds) {
    const double third = 1.0 / std::sqrt(3.0);
    const std::vector<ScanCase> cases = {
        {"X^3-X-1", '3', 'A', {{1.3247179572447460, 0}}, false},
        {"COS(X)-X", '3', 'A', {{0.7390851332151607, 0}}, false},
        {"X^3-X-1", '5', 'X', {{-third, -1 + third - third * third * third}}, true},
        {"X^3-X-1", '6', 'I', {{third, third * third * third - third - 1}}, true},
        {"EXP(-X^2)", '5', 'X', {{0, 1}}, true},
        {"SIN(X)", '6', 'I', {{-M_PI / 2, -1}, {3 * M_PI / 2, -1}}, true},
    };
    for (const ScanCase& c : cases) {
        auto run = Scan(c.f, c.option);
        ASSERT_EQ(run.TextAt(30, 67, 14), ":Menú Imprimir") << c.f;
        const float dx = run.State()["ErrorDX"].get<float>();
        const float dy = run.State()["ErrorDY"].get<float>();
        EXPECT_FLOAT_EQ(dx, 0.025f);
        const std::vector<Point> listed = Listed(run, c.mark);
        ASSERT_EQ(listed.size(), c.truth.size()) << c.f << " option " << c.option;
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_LE(std::fabs(listed[i].x - c.truth[i].x), dx) << c.f << " x " << listed[i].x;
            if (c.check_y) {
                EXPECT_LE(std::fabs(listed[i].y - c.truth[i].y), dy) << c.f << " y " << listed[i].y;
            }
        }
    }
}

TEST(ReferenceAccuracyTest, IntegralsLieWithinTheTrapezoidBound) {
    struct Case {
        const char* f;
        double exact;         // over [0, 1]
        double max_second;    // max |f''| on [0, 1]
    };
    const double h = 0.025;
    for (const Case& c : {Case{"EXP(-X^2)", 0.7468241328124270, 2.0}, Case{"X^3-X-1", -1.25, 6.0},
                          Case{"COS(X)-X", std::sin(1.0) - 0.5, 1.0}}) {
        auto run = RunScript("A" + std::string(c.f) + "{Enter}O90{Enter}1{Enter}");
        ASSERT_EQ(run.TextAt(30, 1, 19), "Integral definida =") << c.f;
        const double shown = std::strtod(run.TextAt(30, 20, 12).c_str(), nullptr);
        const double bound = h * h * c.max_second / 12 + 0.00005 + 0.00001;
        EXPECT_LE(std::fabs(shown - c.exact), bound) << c.f << " shown " << shown;
    }
}

}  // namespace
}  // namespace velunis
