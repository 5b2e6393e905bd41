// SPDX-License-Identifier: GPL-2.0-or-later
// The derivative, second-derivative and integral function graphs as a user
// drives them: the prompt line while the sweep runs, the travelling tangent,
// the derived values, the messages and the clean final screen. A key after
// {wait N} arrives while the sweep visits column 21 + N (one column per
// virtual millisecond).
#include <gtest/gtest.h>

#include <cmath>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

// VGA colours.
constexpr int kMarker = 12;
constexpr int kSecond = 3;
constexpr int kCurve = 9;
constexpr int kAxis = 14;

// Draws `formula`, chooses `option` in the options box; `more` follows.
HeadlessRun Study(const std::string& formula, const std::string& option, const std::string& more = "",
                  const std::vector<std::string>& args = {}) {
    return RunScript("A" + formula + "{Enter}O" + option + more, args);
}

HeadlessRun EscAt(const std::string& formula, const std::string& option, int wait) {
    return Study(formula, option, "{wait " + std::to_string(wait) + "}{Esc}");
}

float ResultY(const HeadlessRun& run, int column) { return run.v->study.ResultY[static_cast<size_t>(column - 20)]; }

float ColumnX(int column) { return static_cast<float>(column - 320) / 40.0f; }

int Px(const HeadlessRun& run, int x, int y) { return run.platform->Screen().Pixel(x, y); }

int CountColour(const HeadlessRun& run, int colour) {
    const Adapter& a = run.platform->Screen();
    int n = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) == colour;
    }
    return n;
}

// The first cells of the prompt line, as many as `text` has.
std::string PromptStart(const HeadlessRun& run, const std::string& text) {
    int cells = 0;
    for (char ch : text) cells += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return run.TextAt(30, 1, cells);
}

const char* const kMenuLine = "Menú anterior, Imprimir, altres Opcions";

TEST(DerivativeGraphTest, PromptLineWhileTheSweepRuns) {
    struct Case {
        const char* formula;
        const char* option;
        int wait;
        const char* prompt;
    };
    for (const Case& c : {
             Case{"X*X", "F", 1, "x=-7.45  y'=-14.9 "},     // steep, but not unbounded
             Case{"X^0.5", "F", 299, "x= 0     y'= -> ± ∞"},   // the vertical tangent at the end
             Case{"X*X", "F", 300, "x= .025  y'= .05 "},
             Case{"X*X", "F", 259, "x=-1     y'=-2 "},
             Case{"ABS(X)", "F", 299, "x= 0     NO TE DERIVADA "},   // slopes -1 and 1
             Case{"1/X", "F", 298, "x=-.025  y'=-1600 "},           // -1/x^2 beside the pole
             Case{"1/X", "F", 299, "x= 0     NO TE DERIVADA "},
             Case{"X*X", "G", 300, "x= .025  y''= 2 "},
             Case{"ABS(X)", "G", 299, "x= 0     NO TE SEGONA DERIVADA "},   // the kink
             Case{"ABS(X)", "G", 300, "x= .025  y''= 0 "},
             Case{"1/X", "G", 300, "x= .025  y''= 128000 "},                 // 2/x^3, from its enclosure
         }) {
        auto run = EscAt(c.formula, c.option, c.wait);
        const std::string label = std::string(c.formula) + " " + c.option + " " + std::to_string(c.wait);
        EXPECT_EQ(PromptStart(run, c.prompt), c.prompt) << label;
        EXPECT_EQ(run.TextAt(30, 66, 14), "|Continua Menú") << label;
    }
}

TEST(DerivativeGraphTest, TravellingTangentStandsOnlyAtItsColumn) {
    // At x = 1 (column 360) the tangent of slope 2 runs from virtual
    // (260, 360) to (460, -40) with the cursor line down to the X axis.
    auto at_one = EscAt("X*X", "F", 339);
    ASSERT_EQ(at_one.TextAt(30, 1, 15), "x= 1     y'= 2 ");
    EXPECT_EQ(Px(at_one, 300, 336), kMarker);
    EXPECT_EQ(Px(at_one, 360, 220), kMarker);
    EXPECT_EQ(Px(at_one, 340, 192), kSecond);   // the derived graph so far: y' = 1 at x = .5
    EXPECT_EQ(Px(at_one, 380, 96), 0);          // and not yet beyond the tangent's column
    // When the sweep has ended every tangent is gone; the derived graph stays.
    auto done = Study("X*X", "F");
    EXPECT_EQ(CountColour(done, kMarker), 0);
    EXPECT_EQ(Px(done, 380, 96), kSecond);   // y' = 3 at x = 1.5
    EXPECT_EQ(Px(done, 360, 192), kCurve);   // the parabola is still there
}

TEST(DerivativeGraphTest, DerivedValuesOverTheWholeSweep) {
    // Esc and C on the way: the sweep resumes where it stopped.
    auto parabola = Study("X*X", "F", "{wait 100}{Esc}C");
    EXPECT_EQ(parabola.TextAt(30, 66, 14), "|Continua Menú");
    for (int k = 165; k <= 475; ++k) EXPECT_NEAR(ResultY(parabola, k), 2 * ColumnX(k), 1e-3) << k;
    auto abs = Study("ABS(X)", "F");
    EXPECT_FLOAT_EQ(ResultY(abs, 319), -1);
    EXPECT_FLOAT_EQ(ResultY(abs, 320), 0);
    EXPECT_FLOAT_EQ(ResultY(abs, 321), 1);
    auto line = Study("2*X+1", "G");
    for (int k = 21; k <= 619; ++k) EXPECT_NEAR(ResultY(line, k), 0, 0.01) << k;
    auto second = Study("X*X", "G");
    for (int k = 200; k <= 440; ++k) EXPECT_NEAR(ResultY(second, k), 2, 0.02) << k;
    // CGA1 samples every other column: only those get a value.
    auto cga = Study("X*X", "F", "", {"C"});
    EXPECT_EQ(cga.TextAt(25, 26, 14), "|Continua Menú");
    EXPECT_NEAR(ResultY(cga, 360), 2, 1e-3);
    EXPECT_EQ(ResultY(cga, 361), 0);
}

TEST(DerivativeGraphTest, CleanFinalScreen) {
    auto first = Study("X*X", "F", "C");
    EXPECT_EQ(first.TextAt(1, 1, 16), "Funció  Derivada");
    EXPECT_EQ(Px(first, 380, 96), kMarker);   // y = 2x alone
    EXPECT_EQ(Px(first, 280, 336), kMarker);
    EXPECT_EQ(Px(first, 360, 192), 0);        // no parabola
    EXPECT_EQ(CountColour(first, kSecond), 0);
    EXPECT_EQ(Px(first, 100, 240), kAxis);
    EXPECT_EQ(first.State()["AbortFlag"], 0);
    // A hole at 1: the derivative has no value there, but it has beside
    // it, so the final graph y' = 1 breaks at that column only.
    auto hole = Study("X*(X-1)/(X-1)", "F", "C");
    EXPECT_EQ(Px(hole, 359, 192), kMarker);
    for (int y = 0; y < 460; ++y) EXPECT_NE(Px(hole, 360, y), kMarker) << y;
    EXPECT_EQ(Px(hole, 362, 192), kMarker);
    auto second = Study("X*X", "G", "C");
    EXPECT_EQ(second.TextAt(1, 1, 24), "Funció  Derivada Segona ");
    EXPECT_EQ(Px(second, 400, 144), kMarker);   // y'' = 2
}

TEST(DerivativeGraphTest, MenuAtTheEndKeepsTheGraph) {
    auto run = Study("X*X", "F", "M");
    EXPECT_EQ(run.TextAt(30, 1, 39), kMenuLine);
    EXPECT_EQ(Px(run, 360, 192), kCurve);
    EXPECT_EQ(Px(run, 380, 96), 0);   // the restored graph has no derived curve
    EXPECT_EQ(run.State()["Beeps"], 2);   // the drawing and "|Continua Menú"
}

TEST(IntegralFunctionTest, ConstantOneFromZero) {
    auto run = Study("1", "H", "0{Enter}");
    EXPECT_EQ(run.TextAt(1, 1, 16), "Funció  Integral");
    EXPECT_FLOAT_EQ(ResultY(run, 320), 0);
    EXPECT_FLOAT_EQ(ResultY(run, 321), 0.025f);
    EXPECT_NEAR(ResultY(run, 360), 1, 1e-5);
    EXPECT_NEAR(ResultY(run, 280), -1, 1e-5);
    EXPECT_NEAR(ResultY(run, 620), 7.5, 1e-4);
    EXPECT_NEAR(ResultY(run, 20), -7.5, 1e-4);
    EXPECT_EQ(run.TextAt(29, 1, 12), "⌠ x         ");
    EXPECT_EQ(run.TextAt(30, 1, 28), "⌡ 0 f(x) dx =               ");
    EXPECT_EQ(run.TextAt(30, 66, 14), "|Continua Menú");
    EXPECT_EQ(Px(run, 320, 200), kMarker);   // the start marker over the Y axis
    EXPECT_EQ(Px(run, 400, 144), kSecond);   // F(2) = 2
    EXPECT_EQ(Px(run, 240, 336), kSecond);   // F(-2) = -2
}

TEST(IntegralFunctionTest, RunningValueOfEachPass) {
    struct Case {
        int wait;
        const char* upper;
        const char* lower;
    };
    // The backward pass starts after the 300 columns right of the start.
    for (const Case& c : {Case{0, "⌠  .025  ", "⌡ 0 f(x) dx = .025  "}, Case{100, "⌠  2.525 ", "⌡ 0 f(x) dx = 2.525 "},
                          Case{340, "⌠ -1.025 ", "⌡ 0 f(x) dx =-1.025 "}}) {
        auto run = Study("1", "H", "0{Enter}{wait " + std::to_string(c.wait) + "}{Esc}");
        EXPECT_EQ(run.TextAt(29, 1, 9), c.upper) << c.wait;
        EXPECT_EQ(run.TextAt(30, 1, 20), c.lower) << c.wait;
    }
}

TEST(IntegralFunctionTest, CleanFinalScreen) {
    auto run = Study("1", "H", "0{Enter}C");
    EXPECT_EQ(run.TextAt(1, 1, 16), "Funció  Integral");
    EXPECT_EQ(run.TextAt(29, 1, 4), "⌠ x ");
    EXPECT_EQ(run.TextAt(30, 1, 13), "⌡ 0 f(x) dx  ");
    EXPECT_EQ(Px(run, 400, 144), kMarker);
    EXPECT_EQ(Px(run, 400, 192), 0);   // the function itself is gone
    EXPECT_EQ(Px(run, 320, 200), kAxis);
}

TEST(IntegralFunctionTest, MessagesAndEsc) {
    struct Case {
        const char* formula;
        const char* start;
        const char* prompt;
    };
    for (const Case& c : {
             Case{"1", "8", "Valor de la x fora  de la gràfica"},
             Case{"1", "ABC", "Valor de la x inferior incorrecte"},
             Case{"LOG(X)", "-1", "x=-1 , NO TE IMATGE"},
             Case{"1/X", "-1", "x= 0 , NO TE IMATGE"},   // the forward pass stops at 0
             Case{"1/X", "1", "x= 0 , NO TE IMATGE"},    // the backward pass
         }) {
        auto run = Study(c.formula, "H", std::string(c.start) + "{Enter}");
        const std::string label = std::string(c.formula) + " from " + c.start;
        EXPECT_EQ(PromptStart(run, c.prompt), c.prompt) << label;
        EXPECT_EQ(run.TextAt(29, 1, 12), std::string(12, ' ')) << label;
        EXPECT_EQ(run.State()["AbortFlag"], 2) << label;
    }
    auto esc = Study("1", "H", "{Esc}");
    EXPECT_EQ(esc.TextAt(30, 1, 39), kMenuLine);
    EXPECT_EQ(esc.State()["Beeps"], 1);
}

}  // namespace
}  // namespace velunis
