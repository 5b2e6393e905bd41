// SPDX-License-Identifier: GPL-2.0-or-later
// The key a tap on the page's picture stands for, on the screens a lesson
// meets: the form's key names, the graph's menu line and prompts, the
// options box, the yes/no box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tap_key.h"
#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::RunScript;

// Checks the mapping from a pixel on the screen to a key name, without sending the tap to the
// program. ExpectTaps plays a key script, then asks TapKey about the centre of each listed cell on
// the screen left at the end. A case expecting " " marks a cell that stands for no key of its own.
// Where positions depend on the run, a test first runs the same script itself to find them.
struct TapCase {
    const char* what;
    int row, col;  // the tapped cell, from 1
    const char* key;
};

// Taps the middle of each cell on the screen the keys end on.
void ExpectTaps(const std::string& keys, const std::vector<std::string>& args, const std::vector<TapCase>& taps) {
    // Must outlive the loop, since screen refers into the platform it holds.
    auto run = RunScript(keys, args);
    const Adapter& screen = run.platform->Screen();
    const int w = screen.Graphics() ? screen.info->cell_w : 8;
    const int h = screen.Graphics() ? screen.info->cell_h : 16;
    for (const TapCase& t : taps) {
        // Cells count from 1 and pixels from 0: with 8 by 16 cells, row 24, column 8 gives x = 7 *
        // 8 + 4 = 60, y = 23 * 16 + 8 = 376.
        EXPECT_EQ(TapKey(screen, (t.col - 1) * w + w / 2, (t.row - 1) * h + h / 2), t.key) << keys << ": " << t.what;
    }
}

TEST(TapKeyTest, TheFormsKeyNamesAndNothingElse) {
    ExpectTaps("A", {},
               {{"ESC under Continuar", 24, 8, "Escape"},
                {"F1 under Ajuda", 24, 21, "F1"},
                {"F9 under Sortir", 24, 60, "F9"},
                {"RETURN", 24, 72, "Enter"},
                {"the word Ajuda types nothing", 22, 19, " "},
                {"a label", 14, 17, " "},
                {"the frame", 1, 1, " "},
                {"beyond the screen", 26, 1, " "}});
}

TEST(TapKeyTest, TheGraphsMenuLineInEveryWidth) {
    for (const char* tail : {"", "C"}) {
        auto run = RunScript("AX{Enter}", {tail});
        // The menu's row follows the profile, so it is read from the state.
        const int row = run.v->state.TextRows;
        ExpectTaps("AX{Enter}", {tail},
                   {{"Menú", row, 2, "m"},
                    {"anterior", row, 8, "m"},
                    {"Imprimir", row, 17, "i"},
                    {"altres", row, 28, "o"},
                    {"Opcions", row, 36, "o"}});
    }
}

TEST(TapKeyTest, TheOptionsBoxLineAndThePromptsArrows) {
    ExpectTaps("AX{Enter}O", {},
               {{"the key", 12, 4, "9"},
                {"the label", 12, 20, "9"},
                {"a letter key's label", 13, 8, "a"},
                {"an empty line", 2, 10, " "}});
    // Option 1 with the value 1 leaves the arrow prompt on row 30.
    ExpectTaps("AX^2{Enter}O11{Enter}", {},
               {{"left arrow", 30, 67, "ArrowLeft"},
                {"right arrow", 30, 69, "ArrowRight"},
                {"Continuar", 30, 75, "c"},
                {"the graph", 10, 10, " "}});
}

TEST(TapKeyTest, TheYesNoBox) {
    auto run = RunScript("A{Tab}");
    std::vector<TapCase> taps;
    for (int row = 1; row <= 25; ++row) {
        // Starts at 2 because the " no " search reads from col - 1.
        for (int col = 2; col < 80; ++col) {
            if (run.TextAt(row, col, 2) == "Sí") taps.push_back({"Sí", row, col + 1, "s"});
            // The blanks keep "no" inside a longer word from matching.
            if (run.TextAt(row, col - 1, 4) == " no ") taps.push_back({"no", row, col, "n"});
        }
    }
    // With no buttons found, ExpectTaps would pass without checking anything.
    ASSERT_EQ(taps.size(), 2u) << "the box's buttons";
    ExpectTaps("A{Tab}", {}, taps);
}

}  // namespace
}  // namespace velunis
