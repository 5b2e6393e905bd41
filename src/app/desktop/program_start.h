// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "app/desktop/command_line.h"
#include "app/desktop/run.h"

namespace velunis {

// The start and the end both programs share: the signals, the memory
// reserve, the command line (--help, --version and a bad one answered
// here), then `run` with the options read and argv as given; out of memory
// anywhere is a run stopped. Returns the exit status.
int StartProgram(int argc, char** argv, int (*run)(RunOptions& options, char** argv));

// A headless run with its messages on standard error, one a line.
int RunHeadlessReported(const RunOptions& options, JobPdfsFor pdfs);

}  // namespace velunis
