// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "app/desktop/command_line.h"
#include "platform/frontend.h"
#include "core/velunis.h"

namespace velunis {

PlatformOptions PlatformOptionsOf(const RunOptions& options);

// Runs the program on the given front-end until it ends or the front-end
// ends the run (RunEnded).
void RunOn(Velunis& v, const RunOptions& options);

// Writes the dumps the options ask for; false (with a message) when one
// cannot be written.
bool WriteDumps(Velunis& v, const RunOptions& options, std::string& error);

// A whole headless run: reads the key script, runs, writes the dumps.
// Returns the exit status (2 for a bad key script or an unwritable dump).
int RunHeadless(const RunOptions& options, std::string& error);

}  // namespace velunis
