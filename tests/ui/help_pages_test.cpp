// SPDX-License-Identifier: GPL-2.0-or-later
// The help pages: frame, page texts, paging and leaving.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/headless/headless_frontend.h"
#include "ui/help_pages.h"
#include "ui/help_text.h"
#include "app/main_screen.h"
#include "app/startup.h"
#include "support/velunis_fixture.h"

namespace velunis {
namespace {

// Opens the help on a chosen page, feeds it scripted keys and checks the text cells that result.
// Most tests let the script run out, so that RunEnded stops the help while its page is still on
// the screen; the tests of leaving call ShowHelp directly and expect it to return. The page number
// is passed by reference and carries the current page back to the caller. Expected texts are
// written in UTF-8 and converted to CP437 before they are compared, and rows and columns count
// from 1.
struct Fixture : testing::VelunisFixture {
    using VelunisFixture::VelunisFixture;
    // Shows `page` and lets the key script run out while the help waits.
    void ShowUntilKeysEnd(float& page) { EXPECT_THROW(ShowHelp(v, page), RunEnded); }

};

// Expects `utf8` at (row, col) with every cell in `ink` on `paper`.
void ExpectText(const Fixture& f, int row, int col, std::string_view utf8, int ink, int paper = 0) {
    // The conversion makes one byte stand for one cell. In UTF-8 "és" takes three bytes but covers
    // two cells, so lengths and columns taken from the unconverted text would be wrong.
    const std::string bytes = Cp437(utf8);
    EXPECT_EQ(f.Bytes(row, col, bytes.size()), bytes) << row << "," << col << ": " << utf8;
    // The byte comparison says nothing about colour, so ink and paper are checked cell by cell,
    // blanks included.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const TextCell& cell = f.Cell(row, col + static_cast<int>(i));
        EXPECT_EQ(cell.fg, ink) << row << "," << col + static_cast<int>(i) << ": " << utf8;
        EXPECT_EQ(cell.bg, paper) << row << "," << col + static_cast<int>(i) << ": " << utf8;
    }
}

// In page order, so page n has its title at index n - 1. A null entry must be tested for before it
// is converted or compared.
const char* const kTitles[9] = {
    "VELUNIS: és un programa que representa funcions.",
    "FUNCIONS: possibles i la seva sintaxi.",
    "PARAMETRES: són les característiques dels eixos.",
    "FUNCIONAMENT I COMANDES DEL MENU PRINCIPAL:",
    "CALCULADORA:",
    "ESTUDI D'UNA FUNCIO:",
    "ESTUDI DE DUES FUNCIONS:",
    "ESTUDI DE MES DE DUES FUNCIONS (5 COM A MAXIM):",
    nullptr,   // the project's own contact page: its title is only checked for place and colour
};

// The corners are left out: the loops cover columns 2 to 79 and rows 2 to 23. The TextCell values
// are character, ink and paper, so one comparison finds both an overwritten line and a changed
// colour.
void ExpectFrameIntact(const Fixture& f, int page) {
    for (int c = 2; c <= 79; ++c) {
        // Columns 37 to 45 of the top line hold the nine characters of the page label, such as "
        // AJUDA 4 ".
        if (c < 37 || c > 45) {
            EXPECT_EQ(f.Cell(1, c), (TextCell{0xCD, 1, 0})) << "page " << page << " top " << c;
        }
        EXPECT_EQ(f.Cell(24, c), (TextCell{0xCD, 1, 0})) << "page " << page << " bottom " << c;
    }
    for (int r = 2; r <= 23; ++r) {
        EXPECT_EQ(f.Cell(r, 1), (TextCell{0xBA, 1, 0})) << "page " << page << " left " << r;
        EXPECT_EQ(f.Cell(r, 80), (TextCell{0xBA, 1, 0})) << "page " << page << " right " << r;
    }
}

TEST(HelpPagesTest, FrameLegendAndPageNumber) {
    Fixture f;
    // A float, because ShowHelp takes the page number by reference in that type.
    float page = 4;
    f.ShowUntilKeysEnd(page);
    EXPECT_EQ(f.Cell(1, 1), (TextCell{0xC9, 1, 0}));    // ╔
    EXPECT_EQ(f.Cell(1, 80), (TextCell{0xBB, 1, 0}));   // ╗
    EXPECT_EQ(f.Cell(24, 1), (TextCell{0xC8, 1, 0}));   // ╚
    EXPECT_EQ(f.Cell(24, 80), (TextCell{0xBC, 1, 0}));  // ╝
    ExpectFrameIntact(f, 4);
    ExpectText(f, 1, 37, " AJUDA 4 ", 4);
    ExpectText(f, 25, 5, "'S'ortir de l'ajuda           'A'vança pàgina         'R 'ecula pàgina", 4);
    // The legend is on row 25, below the frame. Four cells from column 77 reach column 80, so this
    // checks the row up to the screen's edge.
    EXPECT_EQ(f.Bytes(25, 1, 4), "    ");
    EXPECT_EQ(f.Bytes(25, 77, 4), "    ");
}

TEST(HelpPagesTest, EveryPageHasItsTitleAndStaysInsideTheFrame) {
    for (int n = 1; n <= 9; ++n) {
        Fixture f;
        float page = static_cast<float>(n);
        f.ShowUntilKeysEnd(page);
        // The label starts at column 37 with " AJUDA ", which is seven characters, so the digit is
        // at column 44.
        ExpectText(f, 1, 44, std::to_string(n) + " ", 4);
        if (kTitles[n - 1] != nullptr) {
            ExpectText(f, 3, 15, kTitles[n - 1], 2);
            // Nothing follows the title on its row.
            const size_t end = 15 + Cp437(kTitles[n - 1]).size();
            // Reads from the cell after the title through column 80: blanks up to column 79, then
            // the frame's right side. "CALCULADORA:" has 12 characters, so end is 27, and 53
            // blanks and the bar are expected.
            EXPECT_EQ(f.Bytes(3, static_cast<int>(end), 81 - end), std::string(80 - end, ' ') + "\xBA");
        } else {
            EXPECT_NE(f.Cell(3, 15).ch, ' ');
            EXPECT_EQ(f.Cell(3, 15).fg, 2);
        }
        // Page texts are drawn inside the frame, and a line that is too long or misplaced would
        // show up here as a damaged border cell.
        ExpectFrameIntact(f, n);
    }
}

TEST(HelpPagesTest, PageLinesAtTheirPlacesAndColours) {
    struct Line {
        int page;
        int row;
        int col;
        int ink;
        const char* text;
        // Last and with a default, so that only the lines of the calculator picture, drawn on
        // paper 3, have to name it.
        int paper = 0;
    };
    const Line lines[] = {
        {1, 5, 7, 7, "Cal escriure les funcions on posa F(x), G(x),... (50 caràcters màxim)."},
        {1, 9, 20, 3, "OPERACIONS                FUNCIONS"},
        {1, 20, 37, 2, "Exemples"},
        {1, 22, 6, 7, "2x² s'escriuria 2*X^2    i 5( x - 2 sin x ) s'escriuria 5*(x-2*sin(x))"},
        {2, 13, 10, 7, "LN()  : Logaritme neperià   .  LOG() : Logaritme en base 10      ."},
        {2, 22, 5, 3, "NOTA: Per a calcular el logaritme en qualsevol base: Log(x)=LN(X)/LN(B)."},
        {2, 23, 61, 3, "B"},
        {3, 16, 4, 7, "─────┼─────────┼─────────┼─────────┼──────────┼─────────┼───"},
        {3, 5, 30, 3, "15 Unitats eix X (fix)"},
        {3, 6, 4, 3, "┌"},
        {3, 6, 5, 3, "──────────"},
        {3, 6, 64, 3, "┐"},
        {3, 8, 3, 14, "┌"},
        {3, 8, 5, 14, "Valor eix Y superior"},
        {3, 16, 3, 14, "├"},
        {3, 20, 3, 14, "└"},
        {3, 20, 5, 14, "Valor eix Y inferior"},
        {3, 8, 39, 7, "┼"},
        {3, 9, 39, 7, "│"},
        {3, 20, 39, 7, "┼"},
        {3, 8, 68, 3, "┐"},
        {3, 19, 68, 3, "│"},
        {3, 20, 68, 3, "┘"},
        {3, 12, 72, 3, "8"},
        {3, 15, 70, 3, "(fix)"},
        {3, 22, 4, 14, "└"},
        {3, 22, 38, 14, "─┴─"},
        {3, 22, 64, 14, "┘"},
        {3, 23, 3, 14, "Valor eix X esquerra"},
        {3, 23, 58, 14, "Valor eix X dret"},
        {3, 14, 26, 4, "Unitat eix Y"},
        {3, 17, 46, 4, "Unitat eix X"},
        {4, 5, 7, 7, "Per moure's es fa mitjançant les tecles de cursor: ↑ ↓ → ←, DEL, BACKSP."},
        {4, 13, 3, 7, "var-les cal  prémer  el  caràcter  que apareix  en majúscula.  Es perden els"},
        {4, 22, 7, 3, "Quan es dibuixa una funció, es pot parar el procés prement ESC."},
        {5, 8, 25, 5, "(Veure la plana d'ajuda nº 1)"},
        {5, 12, 37, 2, "Exemple"},
        {5, 14, 4, 0, "┌───", 3},
        {5, 16, 35, 0, "CALCULADORA", 3},
        {5, 18, 8, 0, "? SIN(3.1416/2)+3*(TAN(3.1416/6))^(1/2)-3^(1/3)/(LOG(24/3)-3)", 3},
        {5, 20, 20, 0, "<RETURN> Confirma          <ESC> Abandona", 3},
        {5, 22, 76, 0, "┘", 3},
        {6, 5, 5, 7, "Les opcions són:"},
        {6, 7, 8, 5, "M  "},
        {6, 7, 11, 7, "Tornar al menú principal."},
        {6, 11, 5, 7, "permet fer una còpia de les pantalles gràfiques. Només funciona en CGA."},
        {6, 13, 8, 5, "O  "},
        {6, 19, 13, 3, "4  discontinuïtats aïllades"},
        {6, 23, 13, 3, "8  derivada en un punt"},
        {6, 15, 46, 3, "9  integral definida"},
        {6, 23, 46, 3, "H  funció integral"},
        {7, 9, 8, 5, "I  "},
        {7, 13, 11, 7, "Busca els punts de tall entre les dues funcions.  Al final es dóna"},
        {7, 16, 8, 5, "R  "},
        {7, 17, 5, 7, "dues corbes."},
        {8, 10, 5, 7, "En arrancar  l'ordinador, cal haver carregat  el programa  GRAPHICS, que"},
        {9, 2, 3, 14, "Adreça de l'autor:"},
    };
    for (const Line& line : lines) {
        // A new program state for each line: every check sees its page drawn first, with nothing
        // left by another page.
        Fixture f;
        float page = static_cast<float>(line.page);
        f.ShowUntilKeysEnd(page);
        SCOPED_TRACE("page " + std::to_string(line.page));
        ExpectText(f, line.row, line.col, line.text, line.ink, line.paper);
    }
}

TEST(HelpPagesTest, CalculatorPictureHasItsShadow) {
    Fixture f;
    float page = 5;
    f.ShowUntilKeysEnd(page);
    // The picture runs from row 14, column 4 to row 22, column 76. Its shadow is the row below and
    // the column to the right, so row 23 and column 77 are looked at. Ink 8 on paper 0 marks it.
    EXPECT_EQ(f.Cell(23, 6).fg, 8);
    EXPECT_EQ(f.Cell(23, 6).bg, 0);
    EXPECT_EQ(f.Cell(15, 77).fg, 8);
    EXPECT_NE(f.Cell(23, 5).fg, 8);   // the shadow starts two columns in
}

// Where two screens look different (the ink of a blank does not show), as
// "row,col"; "" when they look the same.
std::string FirstVisibleDifference(const TextPage& a, const TextPage& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        // Character and paper must match everywhere, ink only where a character is visible.
        // Without that exception, two pages that look alike could fail because blanks kept a
        // different ink.
        const bool same = a[i].ch == b[i].ch && a[i].bg == b[i].bg && (a[i].ch == ' ' || a[i].fg == b[i].fg);
        // Turns the index into a place counted from 1: index 165 gives 165 / 80 + 1 = 3 and 165 %
        // 80 + 1 = 6, so "3,6".
        if (!same) return std::to_string(i / 80 + 1) + "," + std::to_string(i % 80 + 1);
    }
    return "";
}

// The screen of page `n` shown directly, to compare a paged-to screen with.
TextPage PageShownDirectly(int n) {
    // With no keys scripted, the help stops at its first wait, before any paging. The page is
    // returned by value, since the fixture that owns the screen ends with this function.
    Fixture f;
    float page = static_cast<float>(n);
    f.ShowUntilKeysEnd(page);
    return f.Page();
}

TEST(HelpPagesTest, PagingKeysAndWrapAround) {
    struct Case {
        float start;
        const char* keys;
        int shown;
        int beeps;
    };
    // Each step across the join between pages 9 and 1 beeps once, in either direction. "AAAR" from
    // page 8 goes 9, 1 with a beep, 2, 1; "rrrA" from page 2 goes 1, 9 with a beep, 8, 9. Eighteen
    // steps back from page 1 are two full rounds, so two beeps and page 1 again.
    const Case cases[] = {
        {1, "A", 2, 0},          {1, "a", 2, 0},          {3, "R", 2, 0},       {3, "r", 2, 0},
        {5, "{PgDn}", 6, 0},     {5, "Q", 6, 0},          {5, "q", 6, 0},       {5, "{PgUp}", 4, 0},
        {5, "I", 4, 0},          {5, "i", 4, 0},          {9, "A", 1, 1},       {9, "{PgDn}", 1, 1},
        {1, "R", 9, 1},          {1, "{PgUp}", 9, 1},     {8, "AAAR", 1, 1},    {2, "rrrA", 9, 1},
        {1, "AAAAAAAAA", 1, 1},  {1, "RRRRRRRRRRRRRRRRRR", 1, 2},
        // Ignored: Enter, Tab, blank, other letters, and extended keys whose
        // codes are those of S, A and R (Del, F7, Ins).
        {3, "{Enter}{Tab} xbZ{Del}{F1}{#0}{Up}{Home}{End}{Backspace}", 3, 0},
        {6, "{Del}{F7}", 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Fixture f(c.keys);
        float page = c.start;
        f.ShowUntilKeysEnd(page);
        // The help ended by an exception here, so the number must already have been stored while
        // paging, not just on a normal return.
        EXPECT_EQ(page, static_cast<float>(c.shown));
        EXPECT_EQ(f.io.Beeps(), c.beeps);
        // The page is drawn on a cleared inside: nothing of the pages before remains.
        EXPECT_EQ(FirstVisibleDifference(f.Page(), PageShownDirectly(c.shown)), "");
    }
}

TEST(HelpPagesTest, LeavingRestoresTheScreenAndKeepsTheLastPage) {
    struct Case {
        float start;
        const char* keys;
        float last;
    };
    // The last page follows the same wrapping: "AAR" from 5 goes 6, 7, 6; "AAAA" from 6 goes 7, 8,
    // 9, 1; "RR" from 1 goes 9, 8.
    const Case cases[] = {
        {1, "{Esc}", 1}, {3, "s", 3}, {3, "S", 3}, {5, "AAR{Esc}", 6}, {6, "AAAAs", 1}, {1, "RRS", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Fixture f(c.keys);
        DrawMainScreen(f.v);
        // Colours of its own for the marker, so that a restore which brought back characters but
        // not their colours would fail the comparison.
        f.io.SetColour(14, 5);
        f.io.MoveCursor(25, 70);
        f.io.WriteText("marca");   // a cell the help's legend row would cover
        const TextPage before = f.Page();
        float page = c.start;
        // Called without catching RunEnded: each script has to make the help return, and one that
        // ran out first would fail the test.
        ShowHelp(f.v, page);
        EXPECT_EQ(f.Page(), before);
        EXPECT_EQ(page, c.last);
    }
}

TEST(HelpPagesTest, EscLeavesAtOnce) {
    Fixture f("{Esc}A");
    float page = 2;
    ShowHelp(f.v, page);
    // Had the help also handled the A, the page would now be 3.
    EXPECT_EQ(page, 2.0f);
    f.io.AwaitKey();
    EXPECT_EQ(f.io.ReadKey(), "A");   // the key after Esc is left to the caller
}

TEST(HelpPagesTest, TablesHoldOnlyTextsTheScreenCanShow) {
    // A character outside the code page would show as '?'; the calculator
    // line is the only one with a real question mark.
    auto check = [](const HelpLine& line, int page) {
        // A there-and-back conversion finds characters that CP437 lacks: they turn into '?' and do
        // not come back as themselves, while a real question mark survives unchanged.
        EXPECT_EQ(Utf8FromCp437(Cp437(line.text)), line.text) << "page " << page << ": " << line.text;
    };
    // HelpPageText counts pages from 1, so the last page is kHelpPageCount itself.
    for (int n = 1; n <= kHelpPageCount; ++n) {
        const HelpPage& page = HelpPageText(n);
        EXPECT_EQ(Utf8FromCp437(Cp437(page.title)), page.title);
        for (const HelpLine& line : page.shared) check(line, n);
        for (const HelpLine& line : page.lines) check(line, n);
        // A picture is optional, and its lines can be read only when the pointer is set.
        if (page.picture != nullptr) {
            for (const HelpLine& line : page.picture->lines) check(line, n);
        }
    }
}

}  // namespace
}  // namespace velunis
