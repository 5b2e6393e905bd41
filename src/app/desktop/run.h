// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "platform/frontend.h"
#include "core/velunis.h"

namespace velunis {

PlatformOptions PlatformOptionsOf(const RunOptions& options);

// The exit status of a run stopped by an error the program did not expect.
constexpr int kRunFailedStatus = 3;

// Refuses two outputs, or an output and the key script, that name the same
// file: false, with a message naming both options.
bool CheckDistinctFiles(const RunOptions& options, std::string& error);

// Runs the program on the given front-end until it ends or the front-end
// ends the run (RunEnded). This is the run's outermost handler: a
// continuation that no rule caught, or any other exception (an SDL failure
// in the middle of the run), stops the run; the result is then false and
// `error` says what happened. `failed` gets the outputs that failed during
// the run (the printer, the PDFs), each as "PATH: reason".
bool RunOn(Velunis& v, const RunOptions& options, std::string& error, std::vector<std::string>& failed);
// The same, with the failed outputs on standard error.
bool RunOn(Velunis& v, const RunOptions& options, std::string& error);

// Writes the dumps the options ask for; false, with a message for each in
// `failed`, when one cannot be written.
bool WriteDumps(Velunis& v, const RunOptions& options, std::vector<std::string>& failed);
// The same; false when a dump found no memory (the others are written all
// the same), true otherwise.
bool WriteDumpsInMemory(Velunis& v, const RunOptions& options, std::vector<std::string>& failed);

// A run on `frontend` and then the dumps, which are written even when the
// run stopped on an error. Returns the exit status: 0, 2 for any output that
// failed, kRunFailedStatus for a stopped run (out of memory included);
// `error` then holds one message a line.
int RunAndDump(Frontend& frontend, const RunOptions& options, std::string& error);

// A whole headless run: refuses the same file named twice, reads the key
// script, then RunAndDump. Returns the exit status (2 for those, a bad key
// script or a failed output).
int RunHeadless(const RunOptions& options, std::string& error);

}  // namespace velunis
