// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/main_screen.h"

#include <string>

#include "expr/round_for_display.h"
#include "platform/text_out.h"
#include "plot/axis_fields.h"

namespace velunis {

namespace {

// Draws the main form's text page in one pass. DrawMainScreen sets text mode and paints the frame
// first, then lays titles, fields, values, labels and the command bar over its blank interior.
// Field positions come from ProgramState, so FillFieldTable must have run before. The tables here
// hold the fixed text and its places, in the order the loops walk them.
struct AxisLine {
    int row;
    int label_column;
    const char* label;
};

constexpr AxisLine kAxisLines[6] = {
    {6, 33, "┌    esquerra   ≤ 0   :"},         {7, 26, "Eix X  ┤    dreta      ≥ 0   :"},
    {8, 33, "└    unitat     > 0   :"},         {10, 33, "┌    inferior   ≤ 0   :"},
    {11, 26, "Eix Y  ┤    superior   ≥ 0   :"}, {12, 33, "└    unitat     > 0   :"},
};

constexpr const char* kCommandBar[4] = {
    "┌─────────┐  ┌─────┐  ┌────────────┐  ┌───────────┐  ┌──────┐  ╔════════╗",
    "│Continuar│  │Ajuda│  │Inicialitzar│  │caLculadora│  │Sortir│  ║Dibuixar║",
    "└─────────┘  └─────┘  └────────────┘  └───────────┘  └──────┘  ╚════════╝",
    "    ESC         F1          F4              F5          F9       RETURN",
};

constexpr const char* kFunctionLabels[5] = {"F(x) =", "G(x) =", "H(x) =", "I(x) =", "J(x) ="};

}  // namespace

// Mode 0 falls to the default; ShowNoAdapterScreen relies on that to show "NO TE".
const char* ModeName(int16_t screen_mode) {
    switch (screen_mode) {
        case 1: return "CGA 1";
        case 9: return "EGA";
        case 2: return "CGA 2";
        case 12: return "VGA";
        default: return "NO TE";
    }
}

void DrawMainScreen(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    io.SetScreenMode(kTextMode);
    io.SetColour(std::nullopt, 7);
    io.ClearScreen();

    io.SetColour(0);
    WriteAt(io, 1, 1, "┌" + Repeat("─", 78) + "┐");
    for (int r = 2; r <= 24; ++r) WriteAt(io, r, 1, "│" + std::string(78, ' ') + "│");
    WriteAt(io, 25, 1, "└" + Repeat("─", 78) + "┘");

    WriteAt(io, 2, 59, "Mode Pantalla: ");
    io.SetColour(10);
    Write(io, ModeName(s.ScreenMode), true);

    // Must come before the loop, which prints FieldText as it stands.
    FormatAxisFields(s);
    io.SetColour(0);
    for (int i = 1; i <= kFieldCount; ++i) {
        io.MoveCursor(s.FieldRow[static_cast<size_t>(i)], s.FieldFirstColumn[static_cast<size_t>(i)]);
        io.WriteText(s.FieldText[static_cast<size_t>(i)], true);
    }

    io.SetColour(4);
    WriteAt(io, 3, 34, "PANTALLA MENU");
    io.SetColour(14);
    WriteAt(io, 9, 3, "PARAMETRES:");
    WriteAt(io, 16, 4, "FUNCIONS:");

    io.SetColour(1);
    WriteAt(io, 4, 13, "valor anterior");
    // This order differs from LastGoodAxis, which keeps both units at the end.
    const float values[6] = {s.XLeft, s.XRight, s.XUnit, s.YLower, s.YUpper, s.YUnit};
    for (int i = 0; i < 6; ++i) {
        io.MoveCursor(kAxisLines[i].row, 17);
        io.WriteNumber(RoundForDisplay(values[i]));
        WriteAt(io, kAxisLines[i].row, kAxisLines[i].label_column, kAxisLines[i].label);
    }
    // Six characters from column 18 end at 23, leaving one blank before the field at 25.
    for (int i = 0; i < 5; ++i) WriteAt(io, 14 + i, 18, kFunctionLabels[i]);

    io.SetColour(0);
    WriteAt(io, 20, 31, "Control + Majúscules");
    for (int i = 0; i < 4; ++i) WriteAt(io, 21 + i, 4, kCommandBar[i]);

    // The cursor mark on the first cell of F.
    const int ch = io.ReadScreenChar(14, 25);
    // The character was read first, so writing it back changes only its colours.
    io.SetColour(7, 0);
    io.MoveCursor(14, 25);
    io.WriteText(std::string(1, static_cast<char>(ch)));
}

}  // namespace velunis
