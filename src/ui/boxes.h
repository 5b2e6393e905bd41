// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <initializer_list>
#include <string_view>

#include "core/velunis.h"

namespace velunis {

// Framed text-mode boxes with a drop shadow, warnings and yes/no questions.
// The screen under a box is saved by the caller or by the box itself
// through the text pages (page 1; the calculator and the shell use page 2).

void DrawBox(Velunis& v, float left, float top, float width, float height);

// One message line of a warning box.
struct WarningLine {
    int row;
    int column;
    std::string_view text;
};
// The warning layout: a box, "STOP !!!" blinking red at (title_row, 37) and
// the message lines in DialogInk on DialogPaper. Beeping and waiting differ
// per warning and stay with the caller.
void DrawWarning(Velunis& v, float left, float top, float width, float height, int title_row,
                 std::initializer_list<WarningLine> lines);
// Waits for a key pressed now, then discards every key waiting.
void WaitKey(Velunis& v);
void ShowSyntaxError(Velunis& v);
void ReportSyntaxError(Velunis& v);
void ShowYesNoButtons(Velunis& v);
// true for yes (Enter, S), false for no (Esc, N).
bool ReadYesNo(Velunis& v);
bool AskToConfirm(Velunis& v, std::string_view line1, int row1, int column1, std::string_view line2, int row2,
                  int column2);

}  // namespace velunis
