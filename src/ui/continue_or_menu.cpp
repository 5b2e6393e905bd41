// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/continue_or_menu.h"

#include <string>

#include "platform/text_out.h"
#include "ui/boxes.h"

namespace velunis {

// Asks on the prompt line whether to go on, ignoring keys other than C and M, and gives the answer
// in AbortFlag; CheckEscape polls for Esc to bring the question up.
void ContinueOrMenu(Velunis& v) {
    Platform& io = v.io;
    const ProgramState& s = v.state;
    io.Beep();
    WriteAt(io, s.TextRows, s.PromptColumn - 1, "|Continua Menú");
    v.state.AbortFlag = kAbortNone;
    for (;;) {
        const Key key = io.AwaitKeyUpper();
        if (key == "C") break;
        if (key == "M") {
            v.state.AbortFlag = kAbortLeft;
            break;
        }
    }
    io.MoveCursor(s.TextRows, s.PromptColumn - 1);
    // The blanks cover the 14-character prompt and one cell more.
    io.WriteText(std::string(15, ' '));
}

void CheckEscape(Velunis& v) {
    const Key key = v.io.ReadKey();
    if (Is(key, Control::Esc)) ContinueOrMenu(v);
}

}  // namespace velunis
