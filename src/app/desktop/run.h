// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <string>
#include <string_view>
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

// The PDFs of a run's print jobs (app/desktop/job_pdfs.h makes them):
// velunis-headless links none, and hands a run that asks for one to velunis.
class JobPdfs {
public:
    virtual ~JobPdfs() = default;
    // At the end of each print job, with everything the printer has taken
    // so far; false, with `error`, makes the job a printer that fails.
    virtual bool JobEnded(Velunis& v, std::string& error) = 0;
    // The run is over: what waits for its end, and a job the end cut short.
    virtual bool RunEnded(std::string_view printer_bytes, std::string& error) = 0;
};
// The JobPdfs a run's options ask for, or none.
using JobPdfsFor = std::unique_ptr<JobPdfs> (*)(const RunOptions& options);

// Runs the program on the given front-end until it ends or the front-end
// ends the run (RunEnded). This is the run's outermost handler: a
// continuation that no rule caught, or any other exception (an SDL failure
// in the middle of the run), stops the run; the result is then false and
// `error` says what happened. `failed` gets the outputs that failed during
// the run (the printer, the PDFs), each as "PATH: reason".
// `pdfs` (may be null) makes the PDFs the options ask for.
bool RunOn(Velunis& v, const RunOptions& options, JobPdfsFor pdfs, std::string& error,
           std::vector<std::string>& failed);
// The same, with the failed outputs on standard error.
bool RunOn(Velunis& v, const RunOptions& options, JobPdfsFor pdfs, std::string& error);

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
int RunAndDump(Frontend& frontend, const RunOptions& options, JobPdfsFor pdfs, std::string& error);

// A whole headless run: refuses the same file named twice, reads the key
// script, then RunAndDump. Returns the exit status (2 for those, a bad key
// script or a failed output).
int RunHeadless(const RunOptions& options, JobPdfsFor pdfs, std::string& error);

}  // namespace velunis
