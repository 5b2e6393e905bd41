// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/title_screens.h"

#include <string>

#include "platform/text_out.h"
#include "platform/version.h"

namespace velunis {

namespace {

// The lines that give the program its identity.
constexpr const char* kOriginLine = "Velunis: programari lliure per a l'aula de matemàtiques";
// The trailing space separates the name from kVersion, which ShowTitleScreen appends directly.
constexpr const char* kTitle = "VELUNIS ";  // the version follows
// The signature line of the information screen; the version follows it.
constexpr const char* kSignatureLine = "                 VELUNIS ";
constexpr const char* kAuthorLine = "L'equip de Velunis";
constexpr const char* kDedicationLine = "Per a qui vol entendre les funcions";

// Information screen, rows 3 to 23, each written from column 1 with a line end.
constexpr const char* kInformationLines[21] = {
    "                 Velunis és programari lliure, fet per a les escoles:",
    "                 es pot usar, copiar i millorar a qualsevol aula",
    "                 sense demanar permís a ningú.",
    "",
    "",
    "       Aquest programa vol ajudar a estudiar les funcions reals d'una variable:",
    "       dibuixar-les, trobar-ne les arrels, els màxims, els mínims i els punts",
    "       d'inflexió, calcular derivades, integrals i longituds d'arc.",
    "       Els resultats es calculen sobre els punts del gràfic i es donen amb",
    "       la seva fita d'error: llegiu-los sempre amb esperit crític.",
    "       Si trobeu un error o teniu una idea per millorar-lo, feu-nos-ho saber.",
    "       Escriviu les funcions amb compte: X és la variable, P és el nombre pi",
    "       i NE el nombre e. La tecla F1 obre l'ajuda a cada pantalla.",
    "       Bon treball i bones matemàtiques!",
    "",
    kSignatureLine,
    "                 L'equip de Velunis",
    "    Adreça: el dipòsit públic del projecte Velunis",
    "    (no hi ha adreça postal: escriviu-nos a través del projecte)",
    "",
    "    Distribució lliure i gratuïta. Es pot copiar i modificar sense cap cost.",
};

// Both columns are inclusive, so 43 to 43 writes one space. The spaces show only the current
// paper, so the colour must be set first, and last_col must not lie left of first_col: the length
// is cast to an unsigned size.
void Blanks(Platform& io, int row, int first_col, int last_col) {
    io.MoveCursor(row, first_col);
    io.WriteText(std::string(static_cast<size_t>(last_col - first_col + 1), ' '));
}

void BlankBlock(Platform& io, int first_row, int last_row, int first_col, int last_col) {
    for (int r = first_row; r <= last_row; ++r) Blanks(io, r, first_col, last_col);
}

}  // namespace

// The picture is painted from back to front. Each block covers part of what was written before it,
// so the order of the steps decides what stays visible.
void ShowTitleScreen(Platform& io) {
    io.SetScreenMode(kTextMode);
    io.SetColour(0, 7);
    WriteAt(io, 1, 1, "┌" + Repeat("─", 78) + "┐");
    WriteAt(io, 25, 1, "└" + Repeat("─", 78) + "┘");
    // These rows also fill the inside with paper 7, so they must come before kOriginLine, which
    // would otherwise be wiped out.
    for (int r = 2; r <= 24; ++r) WriteAt(io, r, 1, "│" + std::string(78, ' ') + "│");
    WriteAt(io, 2, 3, kOriginLine);

    // Only the paper matters here, as the block is made of spaces.
    io.SetColour(std::nullopt, 0);
    BlankBlock(io, 6, 10, 20, 75);
    io.SetColour(4, 0);
    WriteAt(io, 8, 43, std::string(kTitle) + kVersion);
    io.SetColour(8, 0);
    WriteAt(io, 7, 39, "versió en català");

    io.SetColour(std::nullopt, 8);
    // The shadow of the next block, which covers rows 10 to 22 and columns 5 to 42: one row below
    // it, starting two columns in, and one column to its right, starting one row down.
    Blanks(io, 23, 7, 42);
    for (int r = 11; r <= 23; ++r) Blanks(io, r, 43, 43);
    io.SetColour(std::nullopt, 1);
    BlankBlock(io, 10, 22, 5, 42);
    io.SetColour(2, 1);
    WriteAt(io, 16, 14, kAuthorLine);

    io.SetColour(std::nullopt, 6);
    // Covers columns 37 to 42 of the block before it and part of that block's shadow in column 43.
    BlankBlock(io, 12, 16, 37, 76);
    io.SetColour(0, 6);
    WriteAt(io, 14, 40, kDedicationLine);
    io.SetColour(std::nullopt, 8);
    Blanks(io, 17, 39, 78);
    io.SetColour(7, 8);
    // The lower half of each character takes colour 7, like the background, and the upper half
    // paper 8, so the shadow ends half a row down. 35 characters from column 44 end at 78, the
    // shadow's right edge.
    WriteAt(io, 18, 44, Repeat("▄", 35));
    BlankBlock(io, 14, 16, 77, 78);

    io.SetColour(14, 5);
    BlankBlock(io, 19, 23, 57, 74);
    io.SetColour(std::nullopt, 8);
    Blanks(io, 24, 59, 75);
    for (int r = 20; r <= 23; ++r) Blanks(io, r, 75, 75);
    io.SetColour(30, 5);
    WriteAt(io, 20, 62, "premeu");
    WriteAt(io, 21, 62, "qualsevol");
    WriteAt(io, 22, 62, "tecla");

    // The dark grey paper stays for the information screen.
    io.SetColour(std::nullopt, 8);
    io.Pause(0);
}

// Sets neither screen mode nor paper, so it relies on ShowTitleScreen having run just before.
void ShowInformationScreen(Platform& io) {
    io.ClearScreen();
    io.SetColour(14);
    io.MoveCursor(3, std::nullopt);
    for (const char* line : kInformationLines) {
        // This compares addresses, not texts. It works because the array element is initialised
        // from kSignatureLine itself; the same words typed into the array need not match and could
        // lose the version.
        Write(io, line == kSignatureLine ? std::string(line) + kVersion : std::string(line), true);
    }
    // The frame comes after the texts, whose lines start in column 1 and would overwrite its left
    // edge. Only columns 1 and 80 are written on rows 2 to 24, so the texts survive.
    WriteAt(io, 1, 1, "╔" + Repeat("═", 78) + "╗");
    WriteAt(io, 25, 1, "╚" + Repeat("═", 78) + "╝");
    for (int r = 2; r <= 24; ++r) {
        WriteAt(io, r, 1, "║");
        WriteAt(io, r, 80, "║");
    }
    io.Pause(60);
}

}  // namespace velunis
