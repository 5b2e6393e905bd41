// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "platform/frontend.h"
#include "core/velunis.h"

namespace velunis {

PlatformOptions PlatformOptionsOf(const RunOptions& options);

// Refuses two outputs, or an output and the key script, that name the same
// file: false, with a message naming both options.
bool CheckDistinctFiles(const RunOptions& options, std::string& error);

// Runs the program on the given front-end until it ends or the front-end
// ends the run (RunEnded). Returns the outputs that failed during the run
// (the printer, the PDFs), each as "PATH: reason".
std::vector<std::string> RunOn(Velunis& v, const RunOptions& options);

// Writes the dumps the options ask for; false, with a message for each,
// when one cannot be written.
bool WriteDumps(Velunis& v, const RunOptions& options, std::vector<std::string>& errors);

// A whole headless run: reads the key script, runs, writes the dumps.
// Returns the exit status: 2, with the messages, for a bad key script or
// command line, or any output that could not be written.
int RunHeadless(const RunOptions& options, std::vector<std::string>& errors);

}  // namespace velunis
