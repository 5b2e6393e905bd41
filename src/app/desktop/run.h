// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "app/desktop/command_line.h"
#include "platform/frontend.h"
#include "core/velunis.h"

namespace velunis {

PlatformOptions PlatformOptionsOf(const RunOptions& options);

// The exit status of a run stopped by an error the program did not expect.
constexpr int kRunFailedStatus = 3;

// Runs the program on the given front-end until it ends or the front-end
// ends the run (RunEnded). This is the run's outermost handler: a
// continuation that no rule caught, or any other exception (an SDL failure
// in the middle of the run), stops the run; the result is then false and
// `error` says what happened.
bool RunOn(Velunis& v, const RunOptions& options, std::string& error);

// Writes the dumps the options ask for; false (with a message) when one
// cannot be written.
bool WriteDumps(Velunis& v, const RunOptions& options, std::string& error);

// A run on `frontend` and then the dumps, which are written even when the
// run stopped on an error. Returns the exit status: 0, 2 for an
// unwritable dump, kRunFailedStatus for a stopped run.
int RunAndDump(Frontend& frontend, const RunOptions& options, std::string& error);

// A whole headless run: reads the key script, then RunAndDump. Returns the
// exit status (2 for a bad key script or an unwritable dump).
int RunHeadless(const RunOptions& options, std::string& error);

}  // namespace velunis
