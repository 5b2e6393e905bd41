// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the graph as a user sees it: axes in every profile, curves into the
// sample store, interrupting and resuming, the kept or redrawn image, and the
// study menu line.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/number_format.h"
#include "plot/canvas.h"
#include "plot/curve_drawing.h"
#include "support/headless_run.h"
#include "support/turning_frontend.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

// The title-screen key, then the form's keys.
HeadlessRun Draw(const std::string& keys, const std::vector<std::string>& args = {}) { return RunScript("A" + keys, args); }

int Px(const HeadlessRun& run, int x, int y) { return run.platform->Screen().Pixel(x, y); }

bool ColumnHasColour(const HeadlessRun& run, int x, int colour) {
    const Adapter& a = run.platform->Screen();
    for (int y = 0; y < a.Height(); ++y) {
        if (a.Pixel(x, y) == colour) return true;
    }
    return false;
}

TEST(GraphTest, TypicalRunDrawsTheParabolaAndOpensTheMenu) {
    auto run = Draw("X^2-2{Enter}");
    const auto s = run.State();
    EXPECT_EQ(s["GraphState"], 2);
    EXPECT_EQ(s["CurvesDrawn"], 1);
    EXPECT_EQ(s["PlotX"], 620);
    const std::string marks = s["SampleMark"]["7"];
    EXPECT_EQ(marks, std::string(601, ' '));
    EXPECT_FLOAT_EQ(s["SampleValue"]["7"][300].get<float>(), -2.0f);   // column 320, x = 0
    EXPECT_FLOAT_EQ(s["SampleValue"]["7"][0].get<float>(), 54.25f);    // x = -7.5
    EXPECT_EQ(Px(run, 320, 336), 9);                                    // the vertex
    EXPECT_EQ(Px(run, 100, 240), 14);                                   // the X axis
    EXPECT_EQ(run.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions");
    EXPECT_EQ(run.TextAt(1, 1, 6), "      ");   // the formula is erased after drawing
    EXPECT_EQ(run.State()["Beeps"], 1);
}

// A formula longer than CGA1's 40 columns shows only its first row while
// drawing: the same curve written short and long leaves the same pixels
// on the rows under the first one.
TEST(GraphTest, LongFormulaInCga1ErasesNoCurvePixel) {
    const std::string long_formula = "-X*2-8+0*X+0*X+0*X+0*X+0*X+0*X+0*X+0*X+0*X+0*X";
    ASSERT_GT(long_formula.size(), 45u);
    auto shorter = Draw("-X*2-8{Enter}", {"1"});
    auto longer = Draw(long_formula + "{Enter}", {"1"});
    ASSERT_EQ(longer.State()["GraphState"], 2);
    const Adapter& a = shorter.platform->Screen();
    int curve_pixels_on_row_two = 0;
    for (int y = 8; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            ASSERT_EQ(Px(longer, x, y), Px(shorter, x, y)) << x << "," << y;
            if (y < 16 && x < 8 * static_cast<int>(long_formula.size() - 40) && Px(shorter, x, y) != Px(shorter, x, 30))
                ++curve_pixels_on_row_two;
        }
    }
    // The curve does cross the cells a wrapped text would have covered.
    EXPECT_GT(curve_pixels_on_row_two, 0);
    EXPECT_EQ(longer.TextAt(1, 1, 40), std::string(40, ' '));
}

struct AxesCase {
    const char* tail;
    int origin_x, origin_y, colour;
    int tick_x, tick_y_top, tick_y_bottom;   // the X-axis tick at virtual x 40
};

std::string TailName(const char* tail) { return *tail == '\0' ? "NoTail" : std::string("Tail") + tail; }

void PrintTo(const AxesCase& c, std::ostream* out) { *out << TailName(c.tail); }

class AxesTest : public ::testing::TestWithParam<AxesCase> {};

TEST_P(AxesTest, DefaultAxesInEveryProfile) {
    const AxesCase& c = GetParam();
    auto run = Draw("{Enter}", {c.tail});
    EXPECT_EQ(Px(run, c.origin_x, c.origin_y), c.colour);
    EXPECT_EQ(Px(run, c.tick_x, c.tick_y_top), c.colour);
    EXPECT_EQ(Px(run, c.tick_x, c.tick_y_bottom), c.colour);
    EXPECT_EQ(Px(run, c.tick_x, c.tick_y_top - 1), 0);
    EXPECT_EQ(Px(run, c.tick_x, c.tick_y_bottom + 1), 0);
    EXPECT_FLOAT_EQ(run.v->state.OriginX, 320.0f);
    EXPECT_FLOAT_EQ(run.v->state.OriginY, 200.0f);
}

// Tick rows: virtual 198 and 202 divided by YScale, halves to even.
INSTANTIATE_TEST_SUITE_P(Profiles, AxesTest,
                         ::testing::Values(AxesCase{"", 320, 240, 14, 40, 238, 242},
                                           AxesCase{"E", 320, 175, 14, 40, 173, 177},
                                           AxesCase{"C", 160, 100, 3, 20, 99, 101},
                                           AxesCase{"2", 320, 100, 1, 40, 99, 101}),
                         [](const ::testing::TestParamInfo<AxesCase>& p) { return TailName(p.param.tail); });

TEST(GraphTest, AxesWithTheOriginAtAnEdgeAndUnroundedTicks) {
    // X from 0: the Y axis on the left edge; Y from -1 to 2 (unit 0.375).
    auto run = Draw("{Down}{Down}{Down}{Down}{Down}{Del}{Del}{Del}{Del}0{Down}"
                   "{Down}{Down}{Del}{Del}{Del}{Del}-1{Down}{Del}{Del}{Del}{Del}2{Down}{Down}{Enter}");
    EXPECT_FLOAT_EQ(run.v->state.OriginX, 20.0f);
    EXPECT_NEAR(run.v->state.OriginY, 253.33333f, 1e-4);
    EXPECT_EQ(Px(run, 20, 300), 14);
    EXPECT_EQ(Px(run, 21, 304), 14);        // the tick at 253.333 virtual: pixel row 304
}

TEST(GraphTest, AxesTooNarrowForTheirUnitAreRefused) {
    // X from -.0001 to .0001 would have the unit .0000133, 0 in four
    // decimals, and every column at x = 0: the right end reverts to 7.5
    // and the curve X rises across the window. Ctrl+D from the field
    // checks the axes as Enter does.
    for (const char* draw : {"{Enter}", "{Ctrl+D}"}) {
        auto run = Draw("X{Down}{Down}{Down}{Down}{Down}{Del}{Del}{Del}{Del}-.0001{Down}{Del}{Del}{Del}.0001" +
                        std::string(draw));
        const ProgramState& s = run.v->state;
        EXPECT_FLOAT_EQ(s.XRight, 7.5f) << draw;
        EXPECT_FLOAT_EQ(s.XUnit, 0.5f) << draw;
        EXPECT_TRUE(std::isfinite(s.OriginX) && s.OriginX >= 20 && s.OriginX <= 620) << draw;
        EXPECT_LT(run.v->samples.SampleValue(7, 20), 0.0f) << draw;
        EXPECT_NEAR(run.v->samples.SampleValue(7, 620), 7.5f, 1e-3) << draw;
    }
}

TEST(GraphTest, OneOverXBreaksAtZeroAndClipsToTheBand) {
    auto run = Draw("1/X{Enter}");
    const std::string marks = run.State()["SampleMark"]["7"];
    EXPECT_EQ(marks[300], 'N');
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 'N'), 1);
    EXPECT_EQ(Px(run, 312, 456), 9);        // the segment from column 311 ends at row 380
    for (int x = 313; x <= 319; ++x) EXPECT_FALSE(ColumnHasColour(run, x, 9)) << x;
    EXPECT_EQ(Px(run, 328, 24), 9);         // the mirror image above
}

TEST(GraphTest, FunctionWithoutValuesDrawsOnlyTheAxes) {
    auto run = Draw("LN(-X^2-1){Enter}");
    const std::string marks = run.State()["SampleMark"]["7"];
    EXPECT_EQ(marks, std::string(601, 'N'));
    for (int x = 0; x < 640; x += 7) EXPECT_FALSE(ColumnHasColour(run, x, 9)) << x;
    EXPECT_EQ(run.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions");
}

TEST(GraphTest, EachCurveInItsColour) {
    // F, H and J: G and I stay empty.
    const std::string keys = "X{Down}{Down}X+1{Down}{Down}X+2{Enter}";
    auto vga = Draw(keys);
    // At x = 1 (column 360). The origin itself is repainted in the axis
    // colour by the progress of the later curves.
    EXPECT_EQ(Px(vga, 360, 192), 9);
    EXPECT_EQ(Px(vga, 360, 144), 10);
    EXPECT_EQ(Px(vga, 360, 96), 11);
    EXPECT_EQ(Px(vga, 320, 240), 14);
    EXPECT_EQ(vga.TextAt(30, 1, 24), "Menú anterior, Imprimir ");
    auto cga = Draw(keys, {"C"});
    EXPECT_EQ(Px(cga, 180, 80), 1);
    EXPECT_EQ(Px(cga, 180, 60), 2);
    EXPECT_EQ(Px(cga, 180, 40), 1);
    // CGA1 samples every second column only.
    const auto values = cga.State()["SampleValue"]["7"];
    EXPECT_FLOAT_EQ(values[1].get<float>(), 0.0f);
    EXPECT_FLOAT_EQ(values[2].get<float>(), -7.45f);
    EXPECT_EQ(cga.State()["SampleMark"]["9"].get<std::string>(), std::string(601, ' '));
}

// Values too wide for the prompt line's picture (EXP(X*1000) passes 1E+10
// between two columns that have none) are written in the standard form and
// cleared with the prompt: the menu line has nothing after its text.
TEST(GraphTest, WideValuesLeaveNothingBehindOnThePromptLine) {
    for (const char* formula : {"EXP(X*1000)", "-EXP(X*1000)", "1/(X-.0117)", "EXP(X*100)"}) {
        auto run = Draw(std::string(formula) + "{Enter}");
        EXPECT_EQ(run.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions") << formula;
        EXPECT_EQ(run.TextAt(30, 40, 41), std::string(41, ' ')) << formula;
    }
}

// The prompt line is written only when the screen can be seen; stopped by
// Esc, it shows the column where the drawing stopped, as when it was
// written at every column: f(x)= and the image, or NO TE IMATGE from the
// column without one until the second column with one.
TEST(GraphTest, StoppedDrawingShowsItsLastColumnOnThePromptLine) {
    const std::string wide = "{Down}{Down}{Down}{Down}{Down}{Del}{Del}{Del}{Del}{Del}{Del}{Del}-5000"
                             "{Down}{Del}{Del}{Del}{Del}{Del}{Del}{Del}5000";
    struct Case {
        std::string formula;
        int wait_ms;
    };
    for (const Case& c : {Case{"X^2-2", 150}, Case{"X^.5", 100}, Case{"X^.5", 301}, Case{"X^.5", 300},
                          Case{"X^.5", 350}, Case{"1000*X", 420}, Case{"X" + wide, 100}, Case{"1/(X-.0125)", 322}}) {
        auto run = Draw(c.formula + "{Enter}{wait " + std::to_string(c.wait_ms) + "}{Esc}");
        const ProgramState& s = run.v->state;
        const int column = static_cast<int>(s.PlotX);
        ASSERT_LT(column, 600) << c.formula;
        const std::string marks = run.State()["SampleMark"]["7"];
        const size_t at = static_cast<size_t>(column - 20);
        const std::string x_text = FormatFixed("+###.###", ColumnX(s, s.PlotX));
        std::string image = "NO TE IMATGE";
        if (marks[at] != 'N' && at > 0 && marks[at - 1] != 'N') {
            image = FormatFixed("+###.###", run.State()["SampleValue"]["7"][at].get<float>());
        }
        const std::string shown = "f(" + x_text + ")=" + image;
        EXPECT_EQ(run.TextAt(30, 1, static_cast<int>(shown.size())), shown) << c.formula << " " << c.wait_ms;
    }
}

// On a front-end that asks for turns (the page's), the drawing loop gives
// each one at the column that asked, and draws what it draws without them,
// Esc and continuing included.
TEST(GraphTest, DrawingGivesEveryTurnAskedForAndDrawsTheSame) {
    for (const std::string keys : {"X^2-2{Down}1/X{Enter}", "X/4{Enter}{wait 100}{Esc}C"}) {
        auto straight = Draw(keys);
        auto turning = std::make_unique<testing::TurningFrontend>(ParseKeyScript("A" + keys), 7);
        const testing::TurningFrontend& frontend = *turning;
        auto turned = testing::RunScriptOn(std::move(turning));
        EXPECT_GT(frontend.turns, 170) << keys;   // 1202 polls and steps a curve
        // Asked at a poll, the turn comes after that poll's idle tick and
        // the column's pace step, not a column later.
        EXPECT_LE(frontend.most_calls_while_due, 2) << keys;
        EXPECT_EQ(turned.State(), straight.State()) << keys;
        EXPECT_EQ(turned.platform->Screen().pixels, straight.platform->Screen().pixels) << keys;
    }
}

TEST(GraphTest, EscThenCContinuesWithoutAGap) {
    auto straight = Draw("X/4{Enter}");
    auto paused = Draw("X/4{Enter}{wait 100}{Esc}C");
    EXPECT_EQ(paused.State()["GraphState"], 2);
    EXPECT_EQ(paused.State()["SampleValue"], straight.State()["SampleValue"]);
    const Adapter& a = straight.platform->Screen();
    const Adapter& b = paused.platform->Screen();
    for (int y = 16; y < 464; ++y)   // the plot, without the formula and prompt rows
        for (int x = 0; x < 640; ++x) ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(paused.State()["Beeps"], 2);   // the prompt, and the end of the curve
}

TEST(GraphTest, EscThenMReturnsAndContinueResumesTheSameFunction) {
    auto left = Draw("X/4{Down}X/2{Enter}{wait 100}{Esc}M");
    EXPECT_EQ(left.State()["GraphState"], 1);
    EXPECT_EQ(left.State()["DrawSlot"], 7);
    EXPECT_EQ(left.TextAt(2, 59, 18), "Mode Pantalla: VGA");
    auto resumed = Draw("X/4{Down}X/2{Enter}{wait 100}{Esc}M{Esc}");
    auto straight = Draw("X/4{Down}X/2{Enter}");
    EXPECT_EQ(resumed.State()["GraphState"], 2);
    EXPECT_EQ(resumed.State()["SampleValue"], straight.State()["SampleValue"]);
    EXPECT_EQ(resumed.TextAt(30, 1, 37), "Menú anterior, Imprimir , Talls, àRea");
}

TEST(GraphTest, WithSwitchMTheGraphIsRedrawnWithoutItsEndSegments) {
    auto kept = Draw("X/4{Enter}M{Esc}");
    auto redrawn = Draw("X/4{Enter}M{Esc}", {"M"});
    EXPECT_EQ(redrawn.State()["KeepGraphImage"], "N");
    // x = -7.5: virtual row 275 = pixel 330; the first segment runs from column 20 to 21.
    EXPECT_EQ(Px(kept, 20, 330), 9);
    EXPECT_NE(Px(redrawn, 20, 330), 9);
    EXPECT_EQ(Px(redrawn, 100, 270), Px(kept, 100, 270));
    EXPECT_NE(Px(redrawn, 620, 150), 9);
    EXPECT_EQ(Px(kept, 620, 150), 9);
}

TEST(GraphTest, InterruptedRedrawStopsWhereTheDrawingStopped) {
    // Interrupted at once, left for the form; Continuar redraws up to PlotX and
    // goes on drawing, interrupted again at once.
    auto run = Draw("X/4{Enter}{wait 150}{Esc}M{Esc}{wait 0}{Esc}", {"M"});
    const int stopped = static_cast<int>(run.v->state.PlotX);
    ASSERT_LT(stopped, 600);
    EXPECT_EQ(run.State()["GraphState"], 1);
    // Redrawn to the stop and drawn one more column; nothing beyond.
    EXPECT_TRUE(ColumnHasColour(run, stopped - 5, 9));
    EXPECT_FALSE(ColumnHasColour(run, stopped + 5, 9));
}

TEST(GraphTest, OptionsBoxOpensOnlyForOneFunction) {
    auto box = Draw("X{Enter}O");
    EXPECT_EQ(box.TextAt(1, 1, 33), "╔═══════════════════════════════╗");
    EXPECT_EQ(box.TextAt(7, 1, 33), "║  4  discontinuïtats aïllades  ║");
    EXPECT_EQ(box.TextAt(22, 1, 33), "╚═══════════════════════════════╝");
    EXPECT_EQ(box.TextAt(30, 1, 40), "Prem  el nombre de l' opció a escollir  ");
    for (const char* close : {"0", "{Esc}"}) {
        auto closed = Draw(std::string("X{Enter}O") + close);
        EXPECT_EQ(closed.TextAt(1, 1, 33), std::string(33, ' ')) << close;
        EXPECT_EQ(closed.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions") << close;
    }
    auto refused = Draw("X{Enter}OIJ");
    EXPECT_EQ(refused.TextAt(30, 1, 40), "Prem  el nombre de l' opció a escollir  ");
    auto lower = Draw("X{Enter}Ob");   // a lower-case option runs its study: the box is gone
    EXPECT_NE(lower.TextAt(30, 1, 40), "Prem  el nombre de l' opció a escollir  ");
    EXPECT_NE(lower.TextAt(7, 1, 33), "║  4  discontinuïtats aïllades  ║");
    auto three = Draw("X{Down}X+1{Down}X+2{Enter}ORT");
    EXPECT_EQ(three.TextAt(1, 1, 33), std::string(33, ' '));
    EXPECT_EQ(three.State()["MenuKey"], "T");
}

// The help page of the one-function studies names each option as the box
// does: a student who follows it runs the study it says.
TEST(GraphTest, HelpPageNamesTheOptionsAsTheBoxDoes) {
    auto box = Draw("X{Enter}O");
    const std::string help = [] {
        auto page = Draw("X{Enter}{F1}");
        std::string all;
        for (int row = 1; row <= 25; ++row) all += page.TextAt(row, 1, 80) + "\n";
        return all;
    }();
    int options = 0;
    for (int row = 4; row <= 20; ++row) {
        std::string line = box.TextAt(row, 4, 29);   // "K  label", blank-padded
        line.erase(line.find_last_not_of(' ') + 1);
        ASSERT_GE(line.size(), 4u) << row;
        EXPECT_NE(help.find(" " + line + " "), std::string::npos) << "help page lacks \"" << line << "\"";
        ++options;
    }
    EXPECT_EQ(options, 17);
    EXPECT_NE(help.find("ESTUDI D'UNA FUNCIO:"), std::string::npos);
}

TEST(GraphTest, ClipRuleTable) {
    struct Case {
        float p, r;
        bool drawn;
        float from, to;
    };
    for (const Case& c : {Case{100, 200, true, 100, 200}, Case{10, 200, true, 20, 200}, Case{100, -5, true, 100, 20},
                          Case{400, 200, true, 380, 200}, Case{100, 380, true, 100, 380}, Case{20, 380, false, 0, 0},
                          Case{-50, 10, false, 0, 0}, Case{390, 500, false, 0, 0}}) {
        const ClippedSegment seg = ClipSegment(c.p, c.r);
        EXPECT_EQ(seg.drawn, c.drawn) << c.p << "->" << c.r;
        if (c.drawn) {
            EXPECT_EQ(seg.from_row, c.from);
            EXPECT_EQ(seg.to_row, c.to);
        }
    }
}

}  // namespace
}  // namespace velunis
