// SPDX-License-Identifier: GPL-2.0-or-later
// Intervals of increase, decrease, concavity and convexity (options B to E):
// the curve is thickened in MarkerColour where its enclosures prove the sign
// of f' or f'' the option asks for.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

constexpr int kPrompt = 30;   // the prompt line of the VGA graph

HeadlessRun Study(const std::string& f, char option, const std::string& keys = "") {
    return RunScript("A" + f + "{Enter}O" + std::string(1, option) + keys);
}

// Pixels of MarkerColour in one pixel column of the plot (below the title row).
int MarkedPixels(const HeadlessRun& run, int x) {
    const int marker = run.v->state.MarkerColour;
    int n = 0;
    for (int y = 16; y <= 456; ++y) n += run.platform->Screen().Pixel(x, y) == marker ? 1 : 0;
    return n;
}

int MarkedPixelsIn(const HeadlessRun& run, int x1, int x2) {
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += MarkedPixels(run, x);
    return n;
}

struct IntervalCase {
    const char* f;
    char option;
    bool left;     // the curve at x = -1 (pixel column 280) is thickened
    bool vertex;   // at x = -0.025 (column 319), beside the vertex of X*X
    bool right;    // at x = 1 (column 360)
};

void PrintTo(const IntervalCase& c, std::ostream* out) { *out << c.f << " option " << c.option; }

class IntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalTest, ThickensWhereTheTestHolds) {
    const IntervalCase& c = GetParam();
    auto run = Study(c.f, c.option);
    EXPECT_EQ(MarkedPixels(run, 280) > 0, c.left);
    EXPECT_EQ(MarkedPixels(run, 319) > 0, c.vertex);
    EXPECT_EQ(MarkedPixels(run, 360) > 0, c.right);
    EXPECT_EQ(run.State()["AbortFlag"], 0);
    EXPECT_EQ(run.State()["ListReady"], 0);
    EXPECT_EQ(run.TextAt(kPrompt, 1, 40), std::string(40, ' '));   // the x shown while sweeping is gone
    EXPECT_EQ(run.TextAt(kPrompt, 67, 14), ":Menú Imprimir");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntervalTest,
    ::testing::Values(
        // At the vertex itself L = R > M: neither increase nor decrease.
        IntervalCase{"X*X", 'B', false, false, true}, IntervalCase{"X*X", 'C', true, false, false},
        IntervalCase{"X*X", 'D', true, true, true}, IntervalCase{"X*X", 'E', false, false, false},
        IntervalCase{"-X*X", 'E', true, true, true}, IntervalCase{"X", 'B', true, true, true},
        IntervalCase{"X", 'C', false, false, false},
        IntervalCase{"1", 'B', false, false, false}, IntervalCase{"1", 'C', false, false, false},
        IntervalCase{"1", 'D', false, false, false}, IntervalCase{"1", 'E', false, false, false}),
    [](const ::testing::TestParamInfo<IntervalCase>& p) {
        std::string name = p.param.f;
        for (char& ch : name) {
            if (ch == '*') ch = 'x';
            if (ch == '-') ch = 'm';
        }
        return name + "_" + p.param.option;
    });

TEST(IntervalStudyTest, SegmentsAreTwoPixelsThickAndTheLegendStaysUp) {
    auto run = Study("X*X", 'B');
    const int marker = run.v->state.MarkerColour;
    const Adapter& screen = run.platform->Screen();
    // y = 1 at x = 1: virtual row 160, pixel row 192 in VGA.
    EXPECT_EQ(screen.Pixel(360, 192), marker);
    EXPECT_EQ(screen.Pixel(360, 193), marker);
    EXPECT_NE(screen.Pixel(280, 192), marker);   // the left branch keeps its own colour
    EXPECT_EQ(screen.Pixel(500, 10), marker);    // legend from virtual (500, 8) to (600, 8)
    EXPECT_EQ(screen.Pixel(600, 10), marker);
    EXPECT_NE(screen.Pixel(601, 10), marker);
    EXPECT_EQ(run.TextAt(1, 1, 23), "Intervals de creixement");
}

TEST(IntervalStudyTest, ConcavityIsProvedNotReadFromTheSamples) {
    // A slope of 50 climbs more than a Y unit per sample, and the parabola
    // is convex all the same.
    auto steep = Study("50*X+X*X", 'D');
    EXPECT_GT(MarkedPixelsIn(steep, 300, 340), 0);
    EXPECT_EQ(MarkedPixelsIn(Study("50*X+X*X", 'E'), 20, 620), 0);
    // The samples of a line bend one way or the other by their rounding;
    // the line itself does neither.
    for (const char option : {'D', 'E'}) EXPECT_EQ(MarkedPixelsIn(Study(".3*X+1.7", option), 20, 620), 0) << option;
    // Beside the hole of 1/X nothing is thickened; further right it is.
    auto hyperbola = Study("1/X", 'D');
    EXPECT_EQ(MarkedPixelsIn(hyperbola, 318, 326), 0);
    EXPECT_GT(MarkedPixels(hyperbola, 400), 0);
}

TEST(IntervalStudyTest, EscDuringTheSweep) {
    auto paused = Study("X*X", 'B', "{wait 5}{Esc}");
    EXPECT_EQ(paused.TextAt(kPrompt, 1, 5), "x=-7.");
    EXPECT_EQ(paused.TextAt(kPrompt, 66, 14), "|Continua Menú");

    auto resumed = Study("X*X", 'B', "{wait 5}{Esc}C");
    EXPECT_GT(MarkedPixels(resumed, 360), 0);
    EXPECT_EQ(resumed.TextAt(kPrompt, 67, 14), ":Menú Imprimir");
    EXPECT_EQ(resumed.State()["Beeps"], 3);   // curve, pause, end of the study

    auto left = Study("X*X", 'B', "{wait 5}{Esc}M");
    EXPECT_EQ(left.TextAt(kPrompt, 1, 39), "Menú anterior, Imprimir, altres Opcions");
    EXPECT_EQ(left.State()["Beeps"], 2);
}

}  // namespace
}  // namespace velunis
