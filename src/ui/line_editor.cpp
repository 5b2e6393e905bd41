// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/line_editor.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/checked_math.h"
#include "ui/help_pages.h"
#include "ui/boxes.h"

#include "platform/text_out.h"

namespace velunis {

namespace {

constexpr int kCursorBufferUpper = 100;  // one 8x16 cell and its border

int Pos(float column) { return static_cast<int>(column); }

void ToggleCursor(Velunis& v) {
    if (v.input.CalculatorInput != 0) {
        ToggleTextCursor(v);
    } else {
        ToggleGraphicsCursor(v);
    }
}

// F1 in the editor: the calculator's help page. On the graphics screen of
// a value prompt the help's text pages cannot hold the graph, so the whole
// emulated screen is kept aside and comes back as it was, marks included.
void OpenInputHelp(Velunis& v) {
    float page = 5;
    if (!v.io.Screen().Graphics()) {
        ShowHelp(v, page);
        return;
    }
    const Adapter graph = v.io.Screen();
    v.io.SetScreenMode(kTextMode);
    ShowHelp(v, page);
    v.io.Screen() = graph;
}

}  // namespace

void RedrawInputField(Velunis& v) {
    v.io.MoveCursor(Pos(v.input.InputRow), Pos(v.input.InputFirstColumn));
    v.io.WriteText(v.input.InputText + " ");
}

void ToggleTextCursor(Velunis& v) {
    InputField& in = v.input;
    const int ch = v.io.ReadScreenChar(Pos(in.InputRow), Pos(in.InputColumn));
    v.io.SetColour(Pos(in.CursorColours[0]), Pos(in.CursorColours[1]));
    std::swap(in.CursorColours[0], in.CursorColours[1]);
    v.io.MoveCursor(Pos(in.InputRow), Pos(in.InputColumn));
    v.io.WriteText(std::string(1, static_cast<char>(ch)), true);
}

void ToggleGraphicsCursor(Velunis& v) {
    InputField& in = v.input;
    const ProgramState& s = v.state;
    if (!in.CursorBuffer.Allocated()) v.io.AllocateBuffer(in.CursorBuffer, kCursorBufferUpper, false);
    const int c = Pos(in.InputColumn);
    const int r = Pos(in.InputRow);
    const int x1 = s.CellWidth * (c - 1) - 1;
    const int y1 = s.CellHeight * (r - 1) - 1;
    // A cell at the screen's edge cannot be saved with its border: that
    // step faults and the cursor stays hidden there.
    const float status = v.state.CalcStatus;
    v.io.SaveRect(x1, y1, s.CellWidth * c - 1, s.CellHeight * r - 1, in.CursorBuffer);
    if (v.state.CalcStatus != status) return;
    v.io.RestoreRect(x1, y1, in.CursorBuffer, true);
}

void EditLine(Velunis& v) {
    InputField& in = v.input;
    Platform& io = v.io;
    const int width = Pos(in.InputLastColumn) - Pos(in.InputFirstColumn) + 1;
    v.state.AbortFlag = kAbortNone;
    if (in.CalculatorInput == 0) ToggleGraphicsCursor(v);
    for (;;) {
        const Key key = io.AwaitKeyUpper();
        const int pos = Pos(in.InputColumn) - Pos(in.InputFirstColumn) + 1;
        ToggleCursor(v);
        if (Is(key, Control::Esc)) {
            v.state.AbortFlag = kAbortLeft;
            return;
        }
        if (Is(key, Control::Enter)) {
            for (char& ch : in.InputText) {
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
            }
            return;
        }
        if (PlainCode(key) >= 32 && PlainCode(key) <= 254) {
            in.InputText = Left(in.InputText, pos - 1) + key + Mid(in.InputText, pos, width - pos);
            RedrawInputField(v);
            if (in.InputColumn < in.InputLastColumn) in.InputColumn += 1;
        } else {
            // Told by the last character: the scan code of an extended key,
            // or a control character (Backspace).
            switch (LastCode(key)) {
                case Code(Scan::Right):
                    if (in.InputColumn < in.InputLastColumn && pos <= static_cast<int>(in.InputText.size())) {
                        in.InputColumn += 1;
                    }
                    break;
                case Code(Scan::Left):
                    if (in.InputColumn > in.InputFirstColumn) in.InputColumn -= 1;
                    break;
                case Code(Scan::Del):
                    in.InputText = Left(in.InputText, pos - 1) + Mid(in.InputText, pos + 1, width - pos);
                    RedrawInputField(v);
                    break;
                case Code(Control::Backspace):
                    if (in.InputColumn > in.InputFirstColumn) {
                        in.InputText = Left(in.InputText, pos - 2) + Mid(in.InputText, pos, width - pos + 1);
                        RedrawInputField(v);
                        in.InputColumn -= 1;
                    }
                    break;
                case Code(Scan::F1): OpenInputHelp(v); break;
                default: break;
            }
        }
        ToggleCursor(v);
    }
}

}  // namespace velunis
