#include "ui/continue_or_menu.h"

#include <string>

#include "platform/text_out.h"
#include "ui/boxes.h"

namespace velunis {

void ContinueOrMenu(Velunis& v) {
    Platform& io = v.io;
    const ProgramState& s = v.state;
    io.Beep();
    WriteAt(io, s.TextRows, s.PromptColumn - 1, "|Continua Menú");
    v.state.AbortFlag = 0;
    for (;;) {
        io.AwaitKey();
        const Key key = ReadKeyUpper(io);
        if (key == "C") break;
        if (key == "M") {
            v.state.AbortFlag = 1;
            break;
        }
    }
    io.MoveCursor(s.TextRows, s.PromptColumn - 1);
    io.WriteText(std::string(15, ' '));
}

void CheckEscape(Velunis& v) {
    const Key key = v.io.ReadKey();
    if (!key.empty() && key[0] == 27) ContinueOrMenu(v);
}

}  // namespace velunis
