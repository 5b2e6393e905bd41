// SPDX-License-Identifier: GPL-2.0-or-later
// Boxes, warnings and yes/no questions on the text page.
#include <gtest/gtest.h>

#include "platform/headless/headless_frontend.h"
#include "ui/boxes.h"
#include "app/main_screen.h"
#include "app/startup.h"
#include "support/velunis_fixture.h"

namespace velunis {
namespace {

using Fixture = testing::VelunisFixture;

// Boxes and questions are drawn on an in-memory text page and checked cell by cell, with rows and
// columns counted from 1. Each fixture holds a whole program state and a key script that answers
// whatever waits for a key. Where a screen must come back, the page is copied before the call and
// compared after it. Text is read back as CP437 bytes, one per cell.
TEST(BoxesTest, DrawBoxChangesOnlyTheBoxAndItsShadow) {
    Fixture f;
    f.io.SetColour(7, 1);
    for (int r = 1; r <= 25; ++r) {
        f.io.MoveCursor(r, 1);
        f.io.WriteText(std::string(r == 25 ? 79 : 80, 'x'));
    }
    // This has to be a copy: Page() returns a reference, which would follow the drawing and make
    // every comparison pass.
    const TextPage before = f.Page();
    // The column comes before the row here, then width and height: columns 25 to 25+32-1 = 56,
    // rows 9 to 9+7-1 = 15. The shadow lies two columns to the right and one row down.
    DrawBox(f.v, 25, 9, 32, 7);
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const bool box = r >= 9 && r <= 15 && c >= 25 && c <= 56;
            const bool right_shadow = r >= 10 && r <= 15 && (c == 57 || c == 58);
            const bool bottom_shadow = r == 16 && c >= 27 && c <= 58;
            const TextCell& now = f.Cell(r, c);
            const TextCell& was = before[static_cast<size_t>((r - 1) * 80 + c - 1)];
            if (box) {
                EXPECT_EQ(now.bg, 3) << r << "," << c;
            } else if (right_shadow || bottom_shadow) {
                // The shadow keeps the character beneath it and changes only the colours.
                EXPECT_EQ(now, (TextCell{was.ch, 8, 0})) << r << "," << c;
            } else {
                EXPECT_EQ(now, was) << r << "," << c;
            }
        }
    }
    EXPECT_EQ(f.Cell(9, 25).ch, 218);    // ┌
    EXPECT_EQ(f.Cell(9, 56).ch, 191);    // ┐
    EXPECT_EQ(f.Cell(15, 25).ch, 192);   // └
    EXPECT_EQ(f.Cell(12, 56).ch, 179);   // │
    EXPECT_EQ(f.Cell(12, 40).ch, ' ');
}

TEST(BoxesTest, SyntaxWarningWaitsThenRestoresAndDiscardsKeys) {
    Fixture f("{wait 5}a{wait 0}b");
    DrawMainScreen(f.v);
    const TextPage before = f.Page();
    // A nonzero status, so that its return to 0 below shows the report cleared it.
    f.v.state.CalcStatus = 5;
    // The key that ends the wait and those behind it are all discarded.
    f.frontend.IdleTick();
    ReportSyntaxError(f.v);
    EXPECT_EQ(f.Page(), before);
    EXPECT_EQ(f.v.state.CalcStatus, 0);
    EXPECT_EQ(f.io.Beeps(), 1);
    // An empty string means no key is waiting, so b went together with a.
    EXPECT_EQ(f.io.ReadKey(), "");
}

TEST(BoxesTest, SyntaxWarningLayout) {
    Fixture f;   // no key: the run ends while the warning waits
    DrawMainScreen(f.v);
    // With the script empty, the wait ends in RunEnded before the page is restored, which leaves
    // the warning there to be read.
    EXPECT_THROW(ShowSyntaxError(f.v), RunEnded);
    std::string title;
    std::string text;
    for (int c = 37; c < 45; ++c) title += static_cast<char>(f.Cell(11, c).ch);
    for (int c = 28; c < 54; ++c) text += static_cast<char>(f.Cell(13, c).ch);
    EXPECT_EQ(title, "STOP !!!");
    EXPECT_EQ(f.Cell(11, 37).fg, 20);
    EXPECT_EQ(text, "HI HA UN ERROR DE SINTAXIS");
    EXPECT_EQ(f.Cell(13, 28).fg, 0);
    EXPECT_EQ(f.Cell(13, 28).bg, 3);
}

TEST(BoxesTest, ReadYesNoAnswers) {
    struct Case {
        const char* keys;
        bool yes;
    };
    // Enter counts as yes and Esc as no, in either case of the letters. The last two scripts put
    // other keys first, which must be passed over until an answer comes.
    for (const Case& c : {Case{"s", true}, Case{"S", true}, Case{"{Enter}", true}, Case{"n", false},
                          Case{"N", false}, Case{"{Esc}", false}, Case{" {Up}xq{F1}s", true},
                          Case{"{Down}a{Tab}n", false}}) {
        Fixture f(c.keys);
        EXPECT_EQ(ReadYesNo(f.v), c.yes) << c.keys;
    }
}

TEST(BoxesTest, AskToConfirmNoRestoresTheScreenExactly) {
    Fixture f("n");
    DrawMainScreen(f.v);
    const TextPage before = f.Page();
    EXPECT_FALSE(AskToConfirm(f.v, " Està segur de voler", 11, 31, "inicialitzar el programa?", 12, 29));
    EXPECT_EQ(f.Page(), before);
    EXPECT_EQ(f.Cell(14, 25), (TextCell{' ', 7, 0}));   // the form's cursor mark
}

TEST(BoxesTest, AskToConfirmShowsTheQuestionAndButtons) {
    Fixture f("s");
    DrawMainScreen(f.v);
    // After a yes the question stays on the page, unlike after a no, so its cells can still be
    // read here.
    EXPECT_TRUE(AskToConfirm(f.v, "Està segur de voler deixar", 11, 27, "el programa?", 12, 35));
    auto text = [&](int row, int col, int n) {
        std::string s;
        for (int c = col; c < col + n; ++c) s += static_cast<char>(f.Cell(row, c).ch);
        return s;
    };
    // The accented letter is two bytes in the UTF-8 source but one CP437 cell, 0x85, so the
    // question fills 26 cells.
    EXPECT_EQ(text(11, 27, 26), "Est\x85 segur de voler deixar");
    EXPECT_EQ(text(12, 35, 12), "el programa?");
    // The yes button has the double border and the no button the single one. Counting from column
    // 32, S falls on 34 and n on 45, the two letters whose colour is checked next.
    EXPECT_EQ(text(15, 32, 17), "\xba S\xa1 \xba     \xb3 no \xb3");
    EXPECT_EQ(f.Cell(15, 34).fg, 4);
    EXPECT_EQ(f.Cell(15, 45).fg, 4);
    EXPECT_EQ(f.Cell(15, 45).ch, 'n');
    EXPECT_EQ(f.io.Beeps(), 1);
}

}  // namespace
}  // namespace velunis
