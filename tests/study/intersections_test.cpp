// SPDX-License-Identifier: GPL-2.0-or-later
// Intersection points of two drawn functions.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

// Draws F and G and presses T on the menu line, then `keys`.
HeadlessRun Intersect(const std::string& f, const std::string& g, const std::string& keys = "") {
    return RunScript("A" + f + "{Down}" + g + "{Enter}T" + keys);
}

float At(const nlohmann::json& table, int column) { return table[column - 20].get<float>(); }

TEST(IntersectionsTest, ExactMeetingAtASample) {
    auto run = Intersect("X", "-X");
    const auto s = run.State();
    EXPECT_EQ(s["SampleMark"]["7"].get<std::string>()[300], 'C');
    EXPECT_FLOAT_EQ(At(s["ResultX"], 320), 0.0f);
    EXPECT_FLOAT_EQ(At(s["ResultY"], 320), 0.0f);
    // The meeting point is proved to a hair: its y needs no more than the
    // bound a study starts with.
    EXPECT_NEAR(s["ErrorDY"].get<float>(), 0.001f, 1e-6f);
    EXPECT_EQ(s["ListReady"], 1);
    EXPECT_EQ(run.TextAt(1, 1, 13), "Punts de Tall");
    EXPECT_EQ(run.TextAt(30, 1, 14), "x= 0  y=  0   ");
    EXPECT_EQ(run.TextAt(30, 66, 14), "|Continua Menú");
}

TEST(IntersectionsTest, SignChangeBetweenSamplesIsBisectedToTheMeetingPoint) {
    auto run = Intersect("X", ".01");
    const auto s = run.State();
    EXPECT_EQ(s["SampleMark"]["7"].get<std::string>()[301], 'C');
    EXPECT_FLOAT_EQ(At(s["ResultX"], 321), 0.01f);
    EXPECT_FLOAT_EQ(At(s["ResultY"], 321), 0.01f);
    EXPECT_NEAR(s["ErrorDY"].get<float>(), 0.001f, 1e-6f);
}

TEST(IntersectionsTest, TangencyAndAsymptotes) {
    auto touch = Intersect("X*X", "0", "C");
    const std::string marks = touch.State()["SampleMark"]["7"];
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 'C'), 1);
    EXPECT_EQ(marks[300], 'C');
    // The zeros of the tangent are found, its asymptotes are not.
    auto tangent = Intersect("TAN(X)", "0", "CCCCCCCC");
    const std::string tmarks = tangent.State()["SampleMark"]["7"];
    EXPECT_EQ(std::count(tmarks.begin(), tmarks.end(), 'C'), 5);
    EXPECT_EQ(tmarks[300], 'C');
    EXPECT_EQ(tangent.TextAt(30, 67, 14), ":Menú Imprimir");
}

TEST(IntersectionsTest, NoMeetingSweepsTheWholeWindowThenOffersThePrintMenu) {
    auto run = Intersect("X*X+1", "-1");
    const auto s = run.State();
    EXPECT_EQ(s["SampleMark"]["7"].get<std::string>(), std::string(601, ' '));
    EXPECT_EQ(run.TextAt(30, 1, 22), "⌂x= ± .025 ⌂y= ± .001 ");
    EXPECT_EQ(run.TextAt(30, 67, 14), ":Menú Imprimir");
}

TEST(IntersectionsTest, EscThenMLeavesTheSweep) {
    auto run = Intersect("X*X+1", "-1", "{wait 50}{Esc}M");
    EXPECT_EQ(run.TextAt(30, 1, 37), "Menú anterior, Imprimir , Talls, àRea");
    EXPECT_EQ(run.State()["Beeps"], 3);   // two curves, the prompt; no print menu
}

}  // namespace
}  // namespace velunis
