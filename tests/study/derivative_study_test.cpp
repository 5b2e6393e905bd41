// SPDX-License-Identifier: GPL-2.0-or-later
// The derivative at a point as a user drives it: the slope from the stored
// samples, the tangent and cursor line, the arrow keys and the messages.
#include <gtest/gtest.h>

#include "support/headless_run.h"
#include "study/tangent_band.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

constexpr int kMarker = 12;  // MarkerColour in VGA

// Draws `formula`, opens option 8 and types `x`; `more` follows.
HeadlessRun Derivative(const std::string& formula, const std::string& x, const std::string& more = "",
                       const std::vector<std::string>& args = {}) {
    return RunScript("A" + formula + "{Enter}O8" + x + "{Enter}" + more, args);
}

// The cells of a UTF-8 text.
size_t Cells(const std::string& text) {
    size_t cells = 0;
    for (char c : text) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return cells;
}

// The prompt line reads `text` followed by a blank (the tangent may cross
// the line further right).
void ExpectPrompt(const HeadlessRun& run, const std::string& text, const std::string& label = "") {
    EXPECT_EQ(run.TextAt(run.v->state.TextRows, 1, static_cast<int>(Cells(text)) + 1), text + " ") << label;
}

int Px(const HeadlessRun& run, int x, int y) { return run.platform->Screen().Pixel(x, y); }

TEST(DerivativeStudyTest, PromptLineByPoint) {
    struct Case {
        const char* formula;
        const char* x;
        const char* more;
        const char* prompt;
        int exit_code;
    };
    for (const Case& c : {
             Case{"X^2", "1", "", "x= 1 y'= 2 ", 0},
             // The one-sided quotients h^-1/2 grow without bound; no left side.
             Case{"X^0.5", "0", "", "x= 0 y'= +∞, TANGENT VERTICAL", 0},
             Case{"-X^0.5", "0", "", "x= 0 y'= -∞, TANGENT VERTICAL", 0},
             Case{"ABS(X)", "0", "", "x= 0 NO TE DERIVADA", 3},       // slopes -1 and 1
             Case{"(X*X)^(1/3)", "0", "", "x= 0 NO TE DERIVADA", 3},  // a cusp: -inf and +inf
             // Slopes that tend to 0 from both sides of a kink of ABS: the
             // derivative exists; slopes -1 and 1 through SIN: none.
             Case{"ABS(X)^1.5", "0", "", "x= 0 y'= 0 ", 0}, Case{"(X*X)^.75", "0", "", "x= 0 y'= 0 ", 0},
             Case{"ABS(X-1)^1.5", "1", "", "x= 1 y'= 0 ", 0}, Case{"SIN(ABS(X))", "0", "", "x= 0 NO TE DERIVADA", 3},
             Case{"ABS(X-.0125)", "0", "", "x= 0 y'=-1 ", 0},   // the kink is between samples
             Case{"1/X", ".3", "", "x= .3 y'=-11.111 ", 0},     // -1/x^2
             Case{"X^0.5", "7.3", "", "x= 7.3 y'= .1851 ", 0},  // e + s is column 613
             Case{"X^2", "1", "{Right}", "x= 1.025 y'= 2.05 ", 0},
             Case{"1/X", "0", "", "x= 0 NO TE IMATGE, NO TE  DERIVADA.", 3},
             Case{"1/X", "0", "{Right}", "x= .025 ,Fora  de la pantalla.", 3},  // y = 40 is above the window
             Case{"X", "7.48", "", "x= 7.48 ,Fora  de la pantalla.", 3},        // the limit is 7.475, exclusive
             Case{"X", "7.475", "", "x= 7.475 ,Fora  de la pantalla.", 3},
             Case{"X/4", "7.45", "", "x= 7.45 y'= .25 ", 0},
             Case{"X", "1", "{Left}K", "x= .95 y'= 1 ", 0},  // K acts as Left
         }) {
        auto run = Derivative(c.formula, c.x, c.more);
        const std::string label = std::string(c.formula) + " at " + c.x + c.more;
        ExpectPrompt(run, c.prompt, label);
        EXPECT_EQ(run.State()["AbortFlag"], c.exit_code) << label;
        EXPECT_EQ(run.TextAt(run.v->state.TextRows, 67, 13), "← → Continuar") << label;
    }
    auto title = Derivative("X^2", "1");
    EXPECT_EQ(title.TextAt(1, 1, 34), "Càlcul de la derivada en un punt  ");
}

TEST(DerivativeStudyTest, SlopeBesideAPoleInATallWindow) {
    // Y from -30000 to 30000, so points beside the poles are on the screen.
    // The samples around them straddle the pole: 1/(X-.0125) at 0 has the
    // samples -26.7 and 80 beside it, whose central difference is +2133.
    struct Case {
        const char* formula;
        const char* x;
        const char* prompt;  // the slope -1/(x-c)^2
    };
    for (const Case& c : {Case{"1/X", ".01", "x= .01 y'=-10000 "}, Case{"1/(X-.0125)", "0", "x= 0 y'=-6400 "},
                          Case{"1/X", "-.01", "x=-.01 y'=-10000 "}}) {
        auto run = RunScript(std::string("A") + c.formula +
                             "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Del}{Del}{Del}{Del}-30000"
                             "{Down}{Del}{Del}{Del}{Del}30000{Enter}O8" +
                             c.x + "{Enter}");
        ASSERT_FLOAT_EQ(run.v->state.YUnit, 7500) << c.formula;
        ExpectPrompt(run, c.prompt, std::string(c.formula) + " at " + c.x);
    }
}

TEST(DerivativeStudyTest, NoNeighbourDoesNotReuseTheLastSlope) {
    // Values at 0 and from .03 on, none at -.025 and .025: the slope of .05
    // must not be shown again at 0, and no tangent is drawn there. At .05
    // the slope is (2x - .03) / (2 sqrt(x^2 - .03x)) + 1 / (2 sqrt(x)).
    const std::string f = "(X*(X-0.03))^0.5+X^0.5";
    ExpectPrompt(Derivative(f, "0.05"), "x= .05 y'= 3.343 ");
    auto run = Derivative(f, "0.05", "{Left}{Left}");
    ExpectPrompt(run, "x= 0 NO TE DERIVADA");
    EXPECT_EQ(run.State()["AbortFlag"], 3);
    const Adapter& a = run.platform->Screen();
    for (int y = 0; y < 460; ++y) {
        EXPECT_NE(a.Pixel(300, y), kMarker) << y;
        EXPECT_NE(a.Pixel(340, y), kMarker) << y;
    }
    // The point itself is marked by its cursor line.
    auto isolated = Derivative("(0-X*X)^0.5+1", "0");
    ExpectPrompt(isolated, "x= 0 NO TE DERIVADA");
    EXPECT_EQ(Px(isolated, 320, 220), kMarker);
}

TEST(DerivativeStudyTest, TangentAndCursorLineOfTheParabolaAtOne) {
    auto run = Derivative("X^2", "1");
    // Tangent from virtual (260, 360) to (460, -40): at virtual column 300
    // it passes row 280, pixel row 336; the point is at pixel (360, 192).
    EXPECT_EQ(Px(run, 300, 336), kMarker);
    EXPECT_EQ(Px(run, 360, 192), kMarker);
    EXPECT_EQ(Px(run, 360, 220), kMarker);  // the cursor line down to the X axis
    EXPECT_EQ(Px(run, 259, 434), 0);        // the tangent starts at column 260
    // Right puts the band back and draws the tangent of 1.025.
    auto moved = Derivative("X^2", "1", "{Right}");
    EXPECT_EQ(Px(moved, 300, 336), 0);
    EXPECT_EQ(Px(moved, 360, 220), 0);
    EXPECT_EQ(Px(moved, 361, 220), kMarker);
}

TEST(DerivativeStudyTest, CgaStepsTwoColumns) {
    // CGA1: PlotStep 2, XScale 2; the tangent spans virtual 310..410, pixel
    // (155, 130) to (205, 30), in MarkerColour 2.
    auto run = Derivative("X^2", "1", "", {"C"});
    ExpectPrompt(run, "x= 1 y'= 2 ");
    EXPECT_EQ(run.TextAt(25, 27, 13), "← → Continuar");
    EXPECT_EQ(Px(run, 158, 124), 2);
    EXPECT_EQ(Px(run, 180, 90), 2);  // the cursor line below the point
    auto moved = Derivative("X^2", "1", "{Right}", {"C"});
    ExpectPrompt(moved, "x= 1.05 y'= 2.1 ");
    EXPECT_EQ(Px(moved, 158, 124), 0);
}

TEST(DerivativeStudyTest, RefusedValueAndEsc) {
    auto refused = Derivative("X^2", "ABC");
    ExpectPrompt(refused, "Valor de la x incorrecte");
    EXPECT_EQ(refused.State()["AbortFlag"], 2);
    auto zero = Derivative("X^2", "0");
    ExpectPrompt(zero, "x= 0 y'= 0 ");
    // Esc in the prompt and leaving after a point without value: straight
    // back to the menu line; leaving after a good point: the menu beeps.
    struct Case {
        const char* keys;
        int beeps;
    };
    for (const Case& c : {Case{"AX^2{Enter}O8{Esc}", 1}, Case{"A1/X{Enter}O80{Enter}C", 1},
                          Case{"AX^2{Enter}O81{Enter}C", 2}, Case{"AX^2{Enter}O81{Enter}{Esc}", 2}}) {
        auto run = RunScript(c.keys);
        EXPECT_EQ(run.State()["Beeps"], c.beeps) << c.keys;
        if (c.beeps == 1) {
            EXPECT_EQ(run.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions") << c.keys;
        }
    }
}

TEST(DerivativeStudyTest, BandAroundTheTangentColumn) {
    struct Case {
        const char* tail;
        int column, left, right;
    };
    for (const Case& c : {Case{"", 360, 260, 460}, Case{"", 40, 0, 140}, Case{"", 600, 500, 639},
                          Case{"C", 360, 155, 205}, Case{"C", 600, 275, 319}, Case{"R", 360, 310, 410}}) {
        auto run = RunScript("A{Enter}", {c.tail});
        const TangentBand band = BandAround(*run.v, c.column);
        EXPECT_EQ(band.left, c.left) << c.tail << c.column;
        EXPECT_EQ(band.right, c.right) << c.tail << c.column;
    }
}

}  // namespace
}  // namespace velunis
