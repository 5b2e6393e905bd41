// SPDX-License-Identifier: GPL-2.0-or-later
// Definite integral (option 9) and arc length (option A) between two typed
// limits, and the limit operations the other two-limit studies share.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "plot/canvas.h"
#include "study/integral_limits.h"
#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

constexpr int kPrompt = 30;   // the prompt line of the VGA graph

// Draws F = `f` with the default axes and runs option `option` with `keys`.
HeadlessRun Study(const std::string& f, char option, const std::string& keys, const std::vector<std::string>& args = {}) {
    return RunScript("A" + f + "{Enter}O" + std::string(1, option) + keys, args);
}

// Screen cells a UTF-8 text covers.
int Cells(const std::string& utf8) {
    int n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

int Px(const HeadlessRun& run, int x, int y) { return run.platform->Screen().Pixel(x, y); }

// The pixel row of the world y on the current axes.
int PixelRow(const HeadlessRun& run, float y) {
    const ProgramState& s = run.v->state;
    return static_cast<int>(std::nearbyint(VirtualY(s, y) / s.YScale));
}

struct TotalCase {
    const char* name;
    const char* f;
    char option;
    const char* lower;
    const char* upper;
    const char* line;   // the prompt line when the sweep has ended
};

void PrintTo(const TotalCase& c, std::ostream* out) { *out << c.name; }

class IntegralTotalTest : public ::testing::TestWithParam<TotalCase> {};

TEST_P(IntegralTotalTest, RunningTotalEndsOnThePromptLine) {
    const TotalCase& c = GetParam();
    auto run = Study(c.f, c.option, std::string(c.lower) + "{Enter}" + c.upper + "{Enter}");
    const std::string line = c.line;
    EXPECT_EQ(run.TextAt(kPrompt, 1, Cells(line) + 9), line + std::string(9, ' '));
    EXPECT_EQ(run.TextAt(kPrompt, 67, 14), ":Menú Imprimir");   // ended normally
    const auto s = run.State();
    EXPECT_EQ(s["AbortFlag"], 0);
    EXPECT_EQ(s["ListReady"], 0);
    EXPECT_EQ(s["Beeps"], 2);   // the curve and the end of the study
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntegralTotalTest,
    ::testing::Values(TotalCase{"UnitSquare", "1", '9', "0", "1", "Integral definida = 1"},
                      TotalCase{"Diagonal", "X", 'A', "0", "1", "Integral de línia = 1.4142"},
                      TotalCase{"BelowTheAxisCountsNegative", "X", '9', "-2", "1", "Integral definida =-1.5"},
                      TotalCase{"FromTheTypedLowerLimit", "1", '9', ".01", "1", "Integral definida = .99"},
                      TotalCase{"EqualLimitsSweepNothing", "1", '9', "1", "1", "Integral definida = 0"},
                      TotalCase{"WithinOneSampleIsOnePartStep", "X", 'A', ".01", ".02", "Integral de línia = .0141"}),
    [](const ::testing::TestParamInfo<TotalCase>& p) { return std::string(p.param.name); });

// In 40 columns the print menu follows the total at once: a total too long
// for the room before it keeps only the digits that are right and fit.
TEST(IntegralStudyTest, FortyColumnsShowTheRightDigitsThatFit) {
    for (const auto& [f, shown] : {std::pair<std::string, std::string>{"100000.2", " 700001"},  // 700001.4
                                   {"1000000", "7.0E+06"},                                     // 8 characters plain
                                   {"3", " 21"}}) {
        auto run = Study(f, '9', "0{Enter}7{Enter}", {"C"});
        const ProgramState& s = run.v->state;
        ASSERT_EQ(s.PromptColumn, 27);
        EXPECT_EQ(run.TextAt(s.TextRows, 1, 19), "Integral definida =") << f;
        EXPECT_EQ(run.TextAt(s.TextRows, 20, static_cast<int>(shown.size())), shown) << f;
        EXPECT_EQ(run.TextAt(s.TextRows, 27, 1), ":") << f;
    }
}

TEST(IntegralStudyTest, TitlesAndPrompts) {
    auto integral = Study("1", '9', "");
    EXPECT_EQ(integral.TextAt(1, 1, 35), "Integral definida entre dos punts  ");
    EXPECT_EQ(integral.TextAt(kPrompt, 1, 24), "Límit  inferior de la x:");
    auto arc = Study("1", 'A', "0{Enter}");
    EXPECT_EQ(arc.TextAt(1, 1, 33), "Integral de línia entre dos punts");
    EXPECT_EQ(arc.TextAt(kPrompt, 1, 24), "Límit  superior de la x:");
}

TEST(IntegralStudyTest, HatchesOneLinePerSampleAndMarksTheLimits) {
    auto run = Study("1", '9', "0{Enter}1{Enter}");
    const int marker = run.v->state.MarkerColour;
    const int top = PixelRow(run, 1);      // the samples' row
    const int axis = PixelRow(run, 0);
    for (int x : {321, 340, 359, 360}) {
        EXPECT_EQ(Px(run, x, top), marker) << x;
        EXPECT_EQ(Px(run, x, (top + axis) / 2), marker) << x;
        EXPECT_NE(Px(run, x, top - 2), marker) << x;   // from the curve down, no higher
    }
    for (int x : {319, 361}) EXPECT_NE(Px(run, x, (top + axis) / 2), marker) << x;
    EXPECT_EQ(Px(run, 320, (top + axis) / 2), marker);   // the lower limit's marker
}

TEST(IntegralStudyTest, ArcLengthThickensTheCurve) {
    auto run = Study("X", 'A', "0{Enter}1{Enter}");
    const int marker = run.v->state.MarkerColour;
    const int row = PixelRow(run, 0.5f);   // x = 0.5 at column 340
    EXPECT_EQ(Px(run, 340, row), marker);
    EXPECT_EQ(Px(run, 340, row + 1), marker);
    EXPECT_NE(Px(run, 340, row + 3), marker);   // no hatching below the curve
    EXPECT_NE(Px(run, 300, PixelRow(run, -0.5f)), marker);
}

TEST(IntegralStudyTest, StopsWhereTheSweepFindsNoImage) {
    auto run = Study("1/X", '9', "-1{Enter}1{Enter}");
    EXPECT_EQ(run.TextAt(kPrompt, 1, 28), "x= 0 , NO TE IMATGE         ");
    const auto s = run.State();
    EXPECT_EQ(s["AbortFlag"], 2);
    EXPECT_EQ(s["Beeps"], 2);   // the menu beeps and waits for a key
    // The hatching reached the column before x = 0 and no further.
    const int marker = run.v->state.MarkerColour;
    EXPECT_EQ(Px(run, 319, PixelRow(run, -2)), marker);
    EXPECT_NE(Px(run, 321, PixelRow(run, 2)), marker);
}

struct RefusalCase {
    const char* name;
    const char* f;
    const char* keys;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class IntegralRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(IntegralRefusalTest, OneMessageAndExitCodeTwo) {
    const RefusalCase& c = GetParam();
    auto run = Study(c.f, '9', c.keys);
    const std::string message = c.message;
    EXPECT_EQ(run.TextAt(kPrompt, 1, Cells(message)), message);
    EXPECT_EQ(run.State()["AbortFlag"], 2);
    EXPECT_EQ(run.State()["Beeps"], 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntegralRefusalTest,
    ::testing::Values(
        RefusalCase{"LowerNotANumber", "1", "abc{Enter}", "Valor de la x inferior incorrecte"},
        RefusalCase{"LowerZeroSpeltTwice", "1", "00{Enter}", "Valor de la x inferior incorrecte"},
        RefusalCase{"LowerOutside", "1", "8{Enter}", "Valor de la x fora  de la gràfica"},
        RefusalCase{"LowerWithoutImage", "1/X", "0{Enter}", "x= 0 , NO TE IMATGE        "},
        RefusalCase{"UpperNotANumber", "1", "0{Enter}abc{Enter}", "Valor de la x superior incorrecte"},
        RefusalCase{"UpperBelowLower", "1", "1{Enter}-1{Enter}", "Valor superior major que l' inferior"},
        RefusalCase{"UpperOutside", "1", "0{Enter}7.6{Enter}", "Valor de la x fora  de la gràfica"},
        RefusalCase{"UpperWithoutImage", "LN(1-X)", "0{Enter}1{Enter}", "x= 1 , NO TE IMATGE         "}),
    [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

TEST(IntegralStudyTest, EscInAPromptLeavesWithoutMessage) {
    for (const char* keys : {"{Esc}", "0{Enter}{Esc}"}) {
        auto run = Study("1", '9', keys);
        EXPECT_EQ(run.TextAt(kPrompt, 1, 39), "Menú anterior, Imprimir, altres Opcions") << keys;
        EXPECT_EQ(run.State()["Beeps"], 1) << keys;   // only the curve's
    }
}

TEST(IntegralStudyTest, EscDuringTheSweep) {
    auto paused = Study("1", '9', "0{Enter}1{Enter}{wait 5}{Esc}");
    EXPECT_EQ(paused.TextAt(kPrompt, 1, 20), "Integral definida = ");
    EXPECT_NE(paused.TextAt(kPrompt, 21, 1), "1");   // part of the way
    EXPECT_EQ(paused.TextAt(kPrompt, 66, 14), "|Continua Menú");

    auto resumed = Study("1", '9', "0{Enter}1{Enter}{wait 5}{Esc}C");
    EXPECT_EQ(resumed.TextAt(kPrompt, 1, 21), "Integral definida = 1");
    EXPECT_EQ(resumed.State()["Beeps"], 3);   // curve, pause, end of the study

    auto left = Study("1", '9', "0{Enter}1{Enter}{wait 5}{Esc}M");
    EXPECT_EQ(left.TextAt(kPrompt, 1, 39), "Menú anterior, Imprimir, altres Opcions");
    EXPECT_EQ(left.State()["Beeps"], 2);   // no end of the study
}

TEST(IntegralLimitsTest, FirstColumnAtOrAfter) {
    auto one = Study("1", '9', "");
    auto two = Study("1", '9', "", {"R"});   // sampling step 2
    struct Case {
        const HeadlessRun& run;
        float x;
        int column;
    };
    for (const Case& c : {Case{one, -7.5f, 20}, Case{one, 0.0f, 320}, Case{one, 0.01f, 321}, Case{one, 7.6f, 620},
                          Case{two, 0.01f, 322}, Case{two, -7.49f, 22}}) {
        EXPECT_EQ(FirstColumnAtOrAfter(*c.run.v, c.x), c.column) << c.x;
    }
}

TEST(IntegralLimitsTest, UpperLimitBeyondTheLastColumnEndsThere) {
    // X from -1 to 1: the unit is rounded to 0.1333, so ColumnX(620) is
    // 0.99975 and no column reaches x = 1.
    auto run = RunScript("A1{Down}{Down}{Down}{Down}{Down}{Del}{Del}{Del}{Del}-1{Down}{Del}{Del}{Del}{Del}1{Enter}"
                         "O90{Enter}1{Enter}");
    ASSERT_FLOAT_EQ(run.v->state.XUnit, 0.1333f);
    // The sweep still ends at the typed limit, past the last sample.
    EXPECT_EQ(run.TextAt(kPrompt, 1, 22), "Integral definida = 1 ");
    EXPECT_EQ(run.TextAt(kPrompt, 67, 14), ":Menú Imprimir");
}

}  // namespace
}  // namespace velunis
