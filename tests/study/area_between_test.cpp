// SPDX-License-Identifier: GPL-2.0-or-later
// The area between two drawn functions.
#include <gtest/gtest.h>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::RunScript;

int Utf8Length(const std::string& s) {
    // Gives the cell count that TextAt is asked for, so that accented letters count once.
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Draws F and G, R on the menu line, then the limits.
testing::HeadlessRun Area(const std::string& f, const std::string& g, const std::string& keys) {
    // With "X", "0" and "-1{Enter}1{Enter}" the script is "AX{Down}0{Enter}R-1{Enter}1{Enter}".
    return RunScript("A" + f + "{Down}" + g + "{Enter}R" + keys);
}

TEST(AreaBetweenTest, SumsTheAbsoluteTrapezoids) {
    struct Case {
        const char* f;
        const char* g;
        const char* limits;
        const char* shown;
    };
    // For X against 0 the signed halves, -1/2 and 1/2, would cancel; their absolute values add up
    // to 1. The constants lie 2 apart over a width of 2, giving 4, and equal functions give 0.
    for (const Case& c : {Case{"X", "0", "-1{Enter}1{Enter}", "Area= 1 "}, Case{"1", "-1", "0{Enter}2{Enter}", "Area= 4 "},
                          Case{"X", "X", "0{Enter}1{Enter}", "Area= 0 "}}) {
        auto run = Area(c.f, c.g, c.limits);
        EXPECT_EQ(run.TextAt(30, 1, 8), c.shown) << c.f << " " << c.g;
        EXPECT_EQ(run.TextAt(1, 1, 40), "Càlcul de l'àrea entre les dues funcions");
        EXPECT_EQ(run.TextAt(30, 67, 14), ":Menú Imprimir");   // normal end: the print menu
    }
    // The hatching between the curves: at x = 0.5 (column 340) from row 180 to 200 virtual.
    auto run = Area("X", "0", "-1{Enter}1{Enter}");
    // Virtual rows scale by 1.2 here, so 180 to 200 become 216 to 240, and 228 is the middle of
    // the line.
    EXPECT_EQ(run.platform->Screen().Pixel(340, 228), 12);
}

TEST(AreaBetweenTest, RefusalsAndMissingImages) {
    struct Case {
        const char* f;
        const char* g;
        const char* limits;
        const char* message;
    };
    // The LN cases at -1 stop after the lower limit alone and name the function without a value.
    // LN(X+1) has none at -1 either, yet the wrong order of the limits is what gets reported. 1/X
    // is defined at both limits and fails only inside, at 0, where no function is named.
    for (const Case& c : {Case{"X", "0", "1{Enter}-1{Enter}", "Valor superior major que l' inferior"},
                          Case{"X", "LN(X)", "-1{Enter}", "x=-1 , NO TE IMATGE per a  F2 "},
                          Case{"LN(X)", "X", "-1{Enter}", "x=-1 , NO TE IMATGE per a  F1 "},
                          Case{"X", "LN(X+1)", "0{Enter}-1{Enter}", "Valor superior major que l' inferior"},
                          Case{"X", "1/X", "-1{Enter}1{Enter}", "x= 0 , NO TE IMATGE        "},
                          Case{"X", "0", "abc{Enter}", "Valor de la x inferior incorrecte"}}) {
        auto run = Area(c.f, c.g, c.limits);
        // The length comes from the message itself, so its trailing blanks are compared as well.
        EXPECT_EQ(run.TextAt(30, 1, Utf8Length(c.message)), c.message) << c.f << " " << c.g;
        EXPECT_EQ(run.State()["AbortFlag"], 2) << c.f;
    }
}

}  // namespace
}  // namespace velunis
