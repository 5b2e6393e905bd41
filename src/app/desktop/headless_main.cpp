// SPDX-License-Identifier: GPL-2.0-or-later
// velunis-headless: the headless runner without the window's and the PDF's
// libraries, whose loading was most of a headless run's time. A run that
// needs them (a window, a PDF, a worksheet) goes on in the velunis beside
// it, with the same arguments, in the same process.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/desktop/command_line.h"
#include "app/desktop/program_start.h"

namespace {

bool NeedsVelunis(const velunis::RunOptions& options) {
    return !options.headless || !options.worksheet_path.empty() || !options.pdf_path.empty();
}

// Replaces this process with the velunis in this program's own folder;
// returns only when that cannot be done, with the status for it.
int ContinueInVelunis(char** argv) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    // Without /proc, the one on the PATH.
    std::string program = "velunis";
    if (length > 0) {
        const std::string path(self, static_cast<size_t>(length));
        program = path.substr(0, path.rfind('/') + 1) + program;
    }
    argv[0] = program.data();
    if (length > 0) {
        execv(program.c_str(), argv);
    } else {
        execvp(program.c_str(), argv);
    }
    std::fprintf(stderr, "velunis: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}

int Run(velunis::RunOptions& options, char** argv) {
    if (NeedsVelunis(options)) return ContinueInVelunis(argv);
    return velunis::RunHeadlessReported(options, nullptr);
}

}  // namespace

int main(int argc, char** argv) { return velunis::StartProgram(argc, argv, Run); }
