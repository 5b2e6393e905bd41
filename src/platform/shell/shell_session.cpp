// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/shell/shell_session.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/cp437.h"
#include "platform/shell/interpreter.h"
#include "platform/shell/session_loop.h"
#include "platform/shell/shell_terminal.h"

namespace velunis {

namespace {

// Waits for a key so that the message can be read, then takes that key out of the input.
void ShowCannotStart(Platform& io) {
    io.WriteText(Cp437("No s'ha pogut obrir l'intèrpret d'ordres."), true);
    io.WriteText(Cp437("Premeu una tecla per tornar."), true);
    io.AwaitKey();
    io.ReadKey();
}

}  // namespace

void RunShellSession(Platform& io) {
    const Adapter& screen = io.Screen();
    // Keeps the top row on the page, so the terminal has at least one row.
    const int top = std::clamp(screen.cursor_row, 0, kTextRowsFixed - 1);
    // Ink is kept to 0-15, which drops the blink bit, and paper to 0-7.
    ShellTerminal terminal(top, static_cast<uint8_t>(screen.fg & 15), static_cast<uint8_t>(screen.bg & 7));
    const std::unique_ptr<Interpreter> interpreter = terminal.Ready() ? Interpreter::Start(terminal.Rows()) : nullptr;
    if (!interpreter) {
        ShowCannotStart(io);
        return;
    }
    PtyProcess& process = interpreter->Process();
    // Must come before the loop, where typed keys and the terminal's answers to queries start to
    // flow back to the process.
    terminal.ConnectTo([&process](std::string_view bytes) { process.Write(bytes); });
    RunSessionLoop(io, terminal, process);
}

}  // namespace velunis
