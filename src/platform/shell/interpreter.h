// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/pty_process.h"

namespace velunis {

// The user's command interpreter ($SHELL, else /bin/sh) on a terminal of
// its own, started so that the banner's EXIT leaves it.
//
// The banner tells the user to type EXIT, in capitals (as Caps Lock also
// types it), but a Unix interpreter only knows "exit". A start-up file
// defines EXIT as a function that runs exit. POSIX shells (sh, dash, ksh,
// bash started as sh) read the file named by ENV when interactive: ours
// reads the user's own ENV first and puts ENV back. bash reads its
// --rcfile instead of ~/.bashrc: ours reads the files bash would have read.
// The file is in memory, handed to the interpreter as a descriptor and
// named /dev/fd/N: nothing in a shared folder to replace or leave behind.
// Other interpreters start as they always do; there only exit works.
class Interpreter {
public:
    // The interpreter on a new terminal of `rows` x 80, or null when no
    // terminal could be opened or the interpreter could not be started.
    static std::unique_ptr<Interpreter> Start(int rows);

    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;
    // Hangs the interpreter up.
    ~Interpreter();

    PtyProcess& Process() { return *process_; }

private:
    explicit Interpreter(std::string_view startup_text);

    int startup_fd_;  // the start-up file, in memory; -1 when it could not be made
    std::unique_ptr<PtyProcess> process_;
};

// What an interpreter is started with.
struct InterpreterLaunch {
    std::vector<std::string> args;
    std::vector<std::string> env;
};

// The interpreter to start: $SHELL, else /bin/sh.
std::string InterpreterPath();
// The start-up file's text for `program`.
std::string InterpreterStartup(const std::string& program);
// How `program` starts on a terminal of `rows` x 80 with `environment` (the
// program's own) and the start-up file at `startup_path` (empty: none).
InterpreterLaunch LaunchOf(const std::string& program, const std::vector<std::string>& environment, int rows,
                           const std::string& startup_path);

}  // namespace velunis
