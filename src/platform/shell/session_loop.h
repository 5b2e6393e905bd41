// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "platform/platform.h"
#include "platform/shell/pty_process.h"
#include "platform/shell/shell_terminal.h"

namespace velunis {

// Passes keys from `io` to `process` through `terminal` and shows what the
// process writes on page 0, ringing its bells, until the process has ended
// and its last output is shown. `terminal` must be connected to `process`.
//
// A front-end whose clock is not real time (a key script) hands over its
// keys only when the program blocks, so once the process has been quiet for
// a moment the loop blocks in AwaitKey, and so it does after a bounded time
// while the process keeps writing; a run that ends there (RunEnded) leaves
// the loop with the process still running.
void RunSessionLoop(Platform& io, ShellTerminal& terminal, PtyProcess& process);

}  // namespace velunis
