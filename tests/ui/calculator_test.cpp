// SPDX-License-Identifier: GPL-2.0-or-later
// The calculator dialog and the field editor it shares with the value prompts.
#include <gtest/gtest.h>

#include "ui/calculator.h"
#include "ui/line_editor.h"
#include "ui/value_prompt.h"
#include "platform/headless/headless_frontend.h"
#include "app/main_screen.h"
#include "app/startup.h"
#include "support/velunis_fixture.h"

namespace velunis {
namespace {

// Feeds scripted keys to the calculator dialog, the line editor and the value prompt, then
// compares the text cells, pixels, beeps and input state they leave. The fixture fixes the axis
// limits and units before it draws the main screen, so each case starts from the same picture. Run
// drives the whole dialog; the editor tests call CalculatorField first, because EditLine is called
// there without the dialog that would set up the field. A script that ends while the program waits
// for a key raises RunEnded, which leaves the screen as it was at that moment for checking.
struct Fixture : testing::VelunisFixture {
    explicit Fixture(const std::string& keys) : VelunisFixture(keys) {
        v.state.XLeft = -7.5f;
        v.state.XRight = 7.5f;
        v.state.XUnit = 1;
        v.state.YLower = -4;
        v.state.YUpper = 4;
        v.state.YUnit = 1;
        DrawMainScreen(v);
    }
    std::string Text(int row, int col, int n) const { return Bytes(row, col, static_cast<size_t>(n)); }
    // The input field as the calculator sets it: columns 8 to 74 of row 17.
    void CalculatorField() {
        // Start from default values, so that nothing set while the main screen was drawn carries
        // over into the editor.
        v.input = InputField{};
        v.input.InputRow = 17;
        v.input.InputFirstColumn = 8;
        v.input.InputColumn = 8;
        v.input.InputLastColumn = 74;
        v.input.CalculatorInput = 1;
    }
    // Runs the calculator; the run may end while it waits (script used up).
    bool Run() {
        // True means that the calculator returned by itself; false means that it was still waiting
        // for a key when the script ended.
        try {
            RunCalculator(v);
            return true;
        } catch (const RunEnded&) {
            return false;
        }
    }
};

TEST(CalculatorTest, ShowsTheResultLine) {
    struct Case {
        const char* keys;
        const char* result;
    };
    for (const Case& c : {Case{"2^10{Enter}", " 1024 "}, Case{"X*2{Enter}", " 2 "}, Case{"sin(p/2){Enter}", " 1 "},
                          Case{"SIN(3.1416/2)+3*(TAN(3.1416/6))^(1/2)-3^(1/3)/(LOG(24/3)-3){Enter}", " 3.96"}}) {
        Fixture f(c.keys);
        EXPECT_FALSE(f.Run());   // it waits with the result shown
        EXPECT_EQ(f.Text(19, 20, 25), "          EL RESULTAT ES:") << c.keys;
        // Only as many cells as the expected text are read, so " 3.96" checks the leading digits
        // of a longer number: the last case is about 1 + 2.280 + 0.688 = 3.967. The closing blank
        // in " 1024 " does check that no digit follows.
        EXPECT_EQ(f.Text(19, 45, static_cast<int>(std::string(c.result).size())), c.result) << c.keys;
        EXPECT_EQ(f.Text(15, 35, 11), "CALCULADORA");
        // Index 18 * 80 + 45 is row 19, column 46: the first digit, since column 45 holds the
        // blank before a positive number.
        EXPECT_EQ(f.io.Screen().pages[0][18 * 80 + 45].fg, 0);
        EXPECT_EQ(f.io.Screen().pages[0][18 * 80 + 45].bg, 3);
    }
}

TEST(CalculatorTest, UndefinedResultShowsTheStopBox) {
    for (const char* keys : {"1/0{Enter}", "LN(0){Enter}"}) {
        Fixture f(keys);
        EXPECT_FALSE(f.Run());
        EXPECT_EQ(f.Text(11, 37, 8), "STOP !!!") << keys;
        EXPECT_EQ(f.Text(13, 26, 29), "AQUEST CALCUL NO ESTA DEFINIT") << keys;
        EXPECT_EQ(f.io.Beeps(), 1);
    }
    // After a key the form comes back as it was.
    Fixture f("1/0{Enter}x");
    // Taken before the calculator opens, so the comparison covers everything that the dialog and
    // the stop box drew.
    const TextPage before = f.io.Screen().pages[0];
    EXPECT_TRUE(f.Run());
    EXPECT_EQ(f.io.Screen().pages[0], before);
    EXPECT_EQ(f.v.state.CalcStatus, 0);
}

TEST(CalculatorTest, SyntaxErrorKeepsTheTextForCorrection) {
    // The k only dismisses the warning and must not reach the text. The cursor stays behind the
    // four characters, at column 8 + 4 = 12, which is why the second script can go on with ")" and
    // get 2*(3) = 6.
    Fixture f("2*(3{Enter}k");
    EXPECT_FALSE(f.Run());   // waits in the editor again after the warning
    EXPECT_EQ(f.v.input.InputText, "2*(3");
    EXPECT_EQ(f.v.input.InputColumn, 12);
    EXPECT_EQ(f.io.Beeps(), 1);
    EXPECT_NE(f.Text(13, 28, 26), "HI HA UN ERROR DE SINTAXIS");   // the warning is gone again
    Fixture g("2*(3{Enter}k){Enter}");
    EXPECT_FALSE(g.Run());
    EXPECT_EQ(g.Text(19, 45, 3), " 6 ");
}

// Back in the editor after the warning, the cursor block stands on a
// character of the text and shows it, in the cursor's colours.
TEST(CalculatorTest, CursorAfterASyntaxErrorShowsTheCharacterUnderIt) {
    // Two steps left from column 12 put the cursor on column 10, over the "(". Cell index 16 * 80
    // + 9 is that same place, row 17, column 10.
    Fixture f("2*(3{Left}{Left}{Enter}k");
    EXPECT_FALSE(f.Run());
    EXPECT_EQ(f.v.input.InputColumn, 10);
    EXPECT_EQ(f.Text(17, 8, 4), "2*(3");
    const TextCell& cursor = f.io.Screen().pages[0][16 * 80 + 9];
    EXPECT_EQ(cursor.fg, 3);
    EXPECT_EQ(cursor.bg, 0);
    // Moving on leaves the character drawn normally, and the text whole.
    Fixture g("2*(3{Left}{Left}{Enter}k{Right}{Right}){Enter}");
    EXPECT_FALSE(g.Run());
    EXPECT_EQ(g.Text(19, 45, 3), " 6 ");
}

TEST(CalculatorTest, EscLeavesWithAbortFlagZeroAndDiscardsKeys) {
    Fixture f("12{Esc}");
    const TextPage before = f.io.Screen().pages[0];
    EXPECT_TRUE(f.Run());
    EXPECT_EQ(f.v.state.AbortFlag, 0);
    EXPECT_EQ(f.io.Screen().pages[0], before);
    // The a closes the shown result. The keys scripted after it must not reach the caller, so the
    // queue has to read as empty once the calculator has returned.
    Fixture g("2{Enter}{wait 1}a{wait 0}b{wait 0}c");
    EXPECT_TRUE(g.Run());
    EXPECT_EQ(g.io.ReadKey(), "");
}

TEST(LineEditorTest, InsertDeleteAndCursorLimits) {
    struct Case {
        const char* keys;
        const char* text;
        int column;
    };
    // The calculator's field: columns 8 to 74.
    for (const Case& c : {Case{"abc{Left}{Left}x{Enter}", "AXBC", 10},
                          Case{"ab{Right}{Right}{Enter}", "AB", 10},
                          Case{"ab{Left}{Left}{Left}{Backspace}{Enter}", "AB", 8},
                          Case{"abc{Left}{Del}{Enter}", "AB", 10},
                          Case{"abc{Del}{Enter}", "ABC", 11},
                          Case{"abc{Left}{Left}{Backspace}{Enter}", "BC", 8},
                          Case{"abc{Left}{Left}{Ctrl+Left}{Enter}", "AC", 9},   // Ctrl+Left acts as Del
                          Case{"km{Enter}", "KM", 10}}) {
        // The first case in numbers: after "abc" the cursor is at column 11, two steps left make
        // it 9, and x goes in there, which gives AXBC with the cursor at 10. The cursor never
        // passes the cell behind the text or column 8, and Backspace at column 8 removes nothing.
        // Letters are stored in upper case.
        Fixture f(c.keys);
        f.CalculatorField();
        EditLine(f.v);
        EXPECT_EQ(f.v.input.InputText, c.text) << c.keys;
        EXPECT_EQ(f.v.input.InputColumn, c.column) << c.keys;
    }
}

TEST(LineEditorTest, FullFieldDropsItsLastCharacterAndTheCursorStops) {
    // Columns 8 to 74 hold 67 characters. Once they are full the cursor rests on column 74, and
    // two steps left make it 72. The 9 inserted there pushes the last 1 out; the cursor then stops
    // at 74 again, where the 7 displaces the last character. The tail is therefore 1, 1, 9, 1, 7.
    std::string keys(67, '1');
    keys += "{Left}{Left}9{Right}{Right}{Right}7{Enter}";
    Fixture f(keys);
    f.CalculatorField();
    EditLine(f.v);
    EXPECT_EQ(f.v.input.InputText.size(), 67u);
    EXPECT_EQ(f.v.input.InputText.substr(62), "11917");
    EXPECT_EQ(f.v.input.InputColumn, 74);
}

TEST(ValuePromptTest, ReadsNumbersOnThePromptLine) {
    struct Case {
        const char* keys;
        float number;
        int abort;
    };
    // A comma counts as the decimal point, and empty input or letters read as 0 without an abort.
    // Even p, which the calculator accepts in sin(p/2), is no number here. Esc sets the abort flag
    // but still returns what was typed, so callers must look at the flag and not at the number.
    for (const Case& c : {Case{"2.5{Enter}", 2.5f, 0}, Case{"1e3{Enter}", 1000.0f, 0}, Case{" -3{Enter}", -3.0f, 0},
                          Case{"3,5{Enter}", 3.5f, 0}, Case{"{Enter}", 0.0f, 0}, Case{"abc{Enter}", 0.0f, 0},
                          Case{"p{Enter}", 0.0f, 0}, Case{"12{Esc}", 12.0f, 1}}) {
        Fixture f(c.keys);
        f.io.SetScreenMode(kModeVga);
        // Rows and cell size have to match the graphics mode: 30 rows of 16 lines fill its 480
        // lines.
        f.v.state.TextRows = 30;
        f.v.state.CellWidth = 8;
        f.v.state.CellHeight = 16;
        f.v.input.InputFirstColumn = 20;
        EXPECT_EQ(ReadNumber(f.v), c.number) << c.keys;
        EXPECT_EQ(f.v.state.AbortFlag, c.abort) << c.keys;
    }
}

TEST(ValuePromptTest, GraphicsCursorInvertsTheCellAndPutsItBack) {
    Fixture f("");
    f.io.SetScreenMode(kModeVga);
    f.v.state.CellWidth = 8;
    f.v.state.CellHeight = 16;
    f.v.input.InputRow = 30;
    f.v.input.InputColumn = 20;
    const Adapter before = f.io.Screen();
    ToggleGraphicsCursor(f.v);
    // Column 20 spans x 152 to 159 and row 30 spans y 464 to 479. The border adds one pixel at the
    // left and top, hence 151 and 463, while x = 160 already belongs to the next cell.
    EXPECT_EQ(f.io.Screen().Pixel(151, 463), 15);   // the cell at column 20 of row 30, with its border
    EXPECT_EQ(f.io.Screen().Pixel(159, 479), 15);
    EXPECT_EQ(f.io.Screen().Pixel(160, 479), 0);
    ToggleGraphicsCursor(f.v);
    EXPECT_EQ(f.io.Screen().pixels, before.pixels);
}

}  // namespace
}  // namespace velunis
