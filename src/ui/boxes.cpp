// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/boxes.h"

#include <algorithm>
#include <string>

#include "platform/text_out.h"

namespace velunis {

namespace {

// Draws shadowed text boxes and builds warnings and yes/no questions on them. ShowSyntaxError and
// AskToConfirm copy page 0 to page 1 before drawing, and copying it back removes the box. DrawBox
// and DrawWarning save nothing themselves.
constexpr int kShadowInk = 8;
constexpr int kShadowPaper = 0;
constexpr int kWarningTitleInk = 20;  // red, blinking

// Rewrites a cell in the shadow colours, keeping its character.
void Darken(Velunis& v, int row, int col) {
    // Shadow cells beyond the screen are skipped, so a box may touch the right or bottom edge.
    if (row < 1 || row > kTextRowsFixed || col < 1 || col > kTextCols) return;
    // The character is read back because recolouring a cell means writing it again in the current
    // colours, which DrawBox sets beforehand.
    const int ch = v.io.ReadScreenChar(row, col);
    v.io.MoveCursor(row, col);
    v.io.WriteText(std::string(1, static_cast<char>(ch)));
}

}  // namespace

// Sizes include the frame. A box at column 25, row 9, 32 wide and 7 high fills columns 25 to 56
// and rows 9 to 15; its shadow takes columns 57 and 58 from row 10, and row 16 from column 27 to
// 58.
void DrawBox(Velunis& v, float left_f, float top_f, float width_f, float height_f) {
    Platform& io = v.io;
    const int left = static_cast<int>(left_f);
    const int top = static_cast<int>(top_f);
    const int width = static_cast<int>(width_f);
    const int height = static_cast<int>(height_f);
    // The horizontal lines are cut from one line of 80, as on the original.
    const int inner = std::min(std::max(width - 2, 0), 80);
    io.SetColour(0, 3);
    WriteAt(io, top, left, "┌" + Repeat("─", inner) + "┐");
    for (int r = top + 1; r <= top + height - 2; ++r) {
        WriteAt(io, r, left, "│" + std::string(static_cast<size_t>(std::max(width - 2, 0)), ' ') + "│");
    }
    WriteAt(io, top + height - 1, left, "└" + Repeat("─", inner) + "┘");
    io.SetColour(kShadowInk, kShadowPaper);
    for (int r = top + 1; r <= top + height - 1; ++r) {
        Darken(v, r, left + width);
        Darken(v, r, left + width + 1);
    }
    for (int c = left + 2; c <= left + width + 1; ++c) Darken(v, top + height, c);
}

void DrawWarning(Velunis& v, float left, float top, float width, float height, int title_row,
                 std::initializer_list<WarningLine> lines) {
    Platform& io = v.io;
    DrawBox(v, left, top, width, height);
    io.SetColour(kWarningTitleInk, v.state.DialogPaper);
    WriteAt(io, title_row, 37, "STOP !!!");
    io.SetColour(v.state.DialogInk, v.state.DialogPaper);
    for (const WarningLine& line : lines) WriteAt(io, line.row, line.column, line.text);
}

void WaitKey(Velunis& v) {
    v.io.Pause(0);
    v.io.DiscardKeys();
}

void ShowSyntaxError(Velunis& v) {
    Platform& io = v.io;
    io.CopyPage(0, 1);
    io.Beep();
    DrawWarning(v, 25, 9, 32, 7, 11, {{13, 28, "HI HA UN ERROR DE SINTAXIS"}});
    WaitKey(v);
    io.CopyPage(1, 0);
}

void ReportSyntaxError(Velunis& v) {
    ShowSyntaxError(v);
    // The failed compile's status is cleared so that it doesn't outlast the message.
    v.state.CalcStatus = kStatusOk;
}

// The positions are fixed to suit the box of AskToConfirm, rows 9 to 17. The S and n are written
// again in red to mark the keys.
void ShowYesNoButtons(Velunis& v) {
    Platform& io = v.io;
    io.SetColour(0, 3);
    WriteAt(io, 14, 32, "╔════╗     ┌────┐");
    WriteAt(io, 15, 32, "║ Sí ║     │ no │");
    WriteAt(io, 16, 32, "╚════╝     └────┘");
    io.SetColour(4, 3);
    WriteAt(io, 15, 34, "S");
    WriteAt(io, 15, 45, "n");
    io.Beep();
}

bool ReadYesNo(Velunis& v) {
    for (;;) {
        const Key key = v.io.AwaitKeyUpper();
        if (Is(key, Control::Esc) || key == "N") return false;
        if (Is(key, Control::Enter) || key == "S") return true;
    }
}

bool AskToConfirm(Velunis& v, std::string_view line1, int row1, int column1, std::string_view line2, int row2,
                  int column2) {
    Platform& io = v.io;
    io.CopyPage(0, 1);
    DrawBox(v, 25, 9, 32, 9);
    io.SetColour(v.state.DialogInk, v.state.DialogPaper);
    WriteAt(io, row1, column1, line1);
    WriteAt(io, row2, column2, line2);
    ShowYesNoButtons(v);
    // On yes the question stays on screen and page 1 still holds the screen under it, so removing
    // the box is left to the caller.
    if (ReadYesNo(v)) return true;
    io.CopyPage(1, 0);
    return false;
}

}  // namespace velunis
