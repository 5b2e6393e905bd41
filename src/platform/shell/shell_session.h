// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "platform/platform.h"

namespace velunis {

// Runs the user's command interpreter ($SHELL, else /bin/sh) on a
// pseudo-terminal inside text page 0, from the cursor row down to the last
// row, until it exits; meant as Platform::shell. Keys typed go to the
// interpreter and its output is shown in the PC colours; the rows above the
// cursor row stay as they were. The caller saves and restores the page.
//
// A front-end whose clock is not real time (a key script) hands over its
// keys only when the program blocks, so once the interpreter has been quiet
// for a moment the session blocks in AwaitKey; when the run ends there
// (RunEnded), the interpreter is hung up and the exception goes on.
//
// When no pseudo-terminal or interpreter can be started the page says so
// and the session returns after a key.
void RunShellSession(Platform& io);

}  // namespace velunis
