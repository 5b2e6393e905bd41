// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/desktop/program_start.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/desktop/memory_reserve.h"
#include "platform/version.h"

namespace velunis {

namespace {

// Closing the terminal the program was started from ends it as SIGTERM
// does: the window's SIGTERM ends the run and writes its PDFs.
extern "C" void HangUpAsTerminate(int /*signal*/) { std::raise(SIGTERM); }

// A reader that went away or a file size limit is a failed write,
// reported with its path like any other, not an end without a word; the
// other outputs are still written.
void SetSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGHUP, HangUpAsTerminate);
}

int ReadAndRun(int argc, char** argv, int (*run)(RunOptions& options, char** argv)) {
    std::vector<std::string> args(argv + 1, argv + argc);
    RunOptions options;
    try {
        options = ParseCommandLine(args);
    } catch (const CommandLineError& e) {
        std::fprintf(stderr, "velunis: command line, argument %d: %s\n%s", e.argument, e.what(),
                     UsageText(EnglishLocale()));
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(EnglishLocale()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("velunis %s\n", kVersion);
        return 0;
    }
    return run(options, argv);
}

}  // namespace

int StartProgram(int argc, char** argv, int (*run)(RunOptions& options, char** argv)) {
    SetSignals();
    ArmMemoryReserve();
    try {
        return ReadAndRun(argc, argv, run);
    } catch (const std::bad_alloc&) {
        std::fputs("velunis: the run stopped: out of memory\n", stderr);
        return kRunFailedStatus;
    }
}

int RunHeadlessReported(const RunOptions& options, JobPdfsFor pdfs) {
    std::string error;
    const int status = RunHeadless(options, pdfs, error);
    for (size_t start = 0; status != 0 && start < error.size();) {
        const size_t end = std::min(error.find('\n', start), error.size());
        std::fprintf(stderr, "velunis: %s\n", error.substr(start, end - start).c_str());
        start = end + 1;
    }
    return status;
}

}  // namespace velunis
