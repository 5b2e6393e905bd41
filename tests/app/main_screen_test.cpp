// SPDX-License-Identifier: GPL-2.0-or-later
// The main form's text page.
#include <gtest/gtest.h>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::RunScript;

// Checks the form's text page cell by cell, as it stands once the title screen is closed and
// before any other key. Each test runs a key script to its end and then reads the emulated screen,
// both characters and colours. Rows and columns count from 1.
TEST(MainScreenTest, DefaultPageLayout) {
    auto run = RunScript("A");
    const auto rows = run.Rows();
    // Row 0 is a filler, so rows[1] is the top line of the 25-line screen.
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[1], "┌" + [] { std::string s; for (int i = 0; i < 78; ++i) s += "─"; return s; }() + "┐");
    EXPECT_EQ(run.TextAt(2, 59, 18), "Mode Pantalla: VGA");
    EXPECT_EQ(run.Cell(2, 74).fg, 10);
    EXPECT_EQ(run.TextAt(3, 34, 13), "PANTALLA MENU");
    EXPECT_EQ(run.Cell(3, 34).fg, 4);
    EXPECT_EQ(run.TextAt(9, 3, 11), "PARAMETRES:");
    EXPECT_EQ(run.Cell(9, 3).fg, 14);
    EXPECT_EQ(run.TextAt(4, 13, 14), "valor anterior");
    EXPECT_EQ(run.TextAt(7, 26, 30), "Eix X  ┤    dreta      ≥ 0   :");
    EXPECT_EQ(run.TextAt(12, 33, 23), "└    unitat     > 0   :");
    EXPECT_EQ(run.TextAt(14, 18, 6), "F(x) =");
    EXPECT_EQ(run.TextAt(18, 18, 6), "J(x) =");
    EXPECT_EQ(run.TextAt(20, 31, 20), "Control + Majúscules");
    EXPECT_EQ(run.TextAt(22, 4, 73), "│Continuar│  │Ajuda│  │Inicialitzar│  │caLculadora│  │Sortir│  ║Dibuixar║");
    EXPECT_EQ(run.TextAt(24, 4, 71), "    ESC         F1          F4              F5          F9       RETURN");
    // Previous values with their leading blank or sign, fields without.
    const struct {
        // A positive previous value keeps a blank where the sign would be, so " 7.5 " and "-7.5 "
        // start at the same column. The fields hold the bare number.
        int row;
        const char* previous;
        const char* field;
    } axes[] = {{6, "-7.5 ", "-7.5"}, {7, " 7.5 ", "7.5"}, {8, " 1 ", "1"}, {10, "-4 ", "-4"}, {11, " 4 ", "4"}, {12, " 1 ", "1"}};
    for (const auto& a : axes) {
        EXPECT_EQ(run.TextAt(a.row, 17, static_cast<int>(std::string(a.previous).size())), a.previous) << a.row;
        EXPECT_EQ(run.TextAt(a.row, 57, static_cast<int>(std::string(a.field).size()) + 1), std::string(a.field) + " ") << a.row;
        EXPECT_EQ(run.Cell(a.row, 17).fg, 1);
    }
    // The cursor waits on the first cell of F, shown by its swapped colours; the next cell has the
    // field's normal ones.
    EXPECT_EQ(run.Cell(14, 25), (TextCell{' ', 7, 0}));
    EXPECT_EQ(run.Cell(14, 26), (TextCell{' ', 0, 7}));
    EXPECT_EQ(run.Cell(1, 1).bg, 7);
}

TEST(MainScreenTest, AfterCgaOneThePageStillHasEightyColumns) {
    auto run = RunScript("A", {"c"});
    EXPECT_EQ(run.platform->Screen().mode, kTextMode);
    EXPECT_EQ(run.TextAt(2, 59, 20), "Mode Pantalla: CGA 1");
    // The frame's right edge at column 80 would be missing from a 40-column page.
    EXPECT_EQ(run.TextAt(2, 80, 1), "│");
}

}  // namespace
}  // namespace velunis
