// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/shell/interpreter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/screen_modes.h"

namespace velunis {

namespace {

constexpr std::array<std::string_view, 3> kTerminalVariables{"TERM=", "COLUMNS=", "LINES="};

constexpr std::string_view kExitFunction = "EXIT() { exit \"$@\"; }\n";
// The user's ENV names its file after parameter expansion; a here-document
// expands it as the shell would, quotes and all kept as they are.
constexpr std::string_view kPosixStartup =
    "if [ -n \"${VELUNIS_USER_ENV+set}\" ]; then\n"
    "  ENV=$VELUNIS_USER_ENV; unset VELUNIS_USER_ENV\n"
    "  if [ -n \"$ENV\" ]; then\n"
    "    eval \"IFS= read -r VELUNIS_ENV_FILE <<VELUNIS_ENV_END\n$ENV\nVELUNIS_ENV_END\n\"\n"
    "    . \"$VELUNIS_ENV_FILE\"; unset VELUNIS_ENV_FILE\n"
    "  fi\n"
    "else\n"
    "  unset ENV\n"
    "fi\n";
// The file came as a descriptor that the interpreter's commands need not have.
constexpr std::string_view kCloseHandedFile = "exec 9<&-\n";
constexpr std::string_view kBashStartup =
    "[ -f /etc/bash.bashrc ] && . /etc/bash.bashrc\n"
    "[ -f ~/.bashrc ] && . ~/.bashrc\n";

bool IsBash(const std::string& program) {
    const size_t slash = program.rfind('/');
    return program.substr(slash == std::string::npos ? 0 : slash + 1) == "bash";
}

// A file in memory holding `text`, which no other process can replace
// and which goes with the last descriptor, however the program ends; -1
// when it could not be made.
int MakeStartupFile(std::string_view text) {
    const int fd = memfd_create("velunis-shell", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) return fd;
    close(fd);
    return -1;
}

std::vector<std::string> ProgramEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
    return env;
}

}  // namespace

std::string InterpreterPath() {
    const char* shell = std::getenv("SHELL");
    return shell != nullptr && *shell != '\0' ? shell : "/bin/sh";
}

std::string InterpreterStartup(const std::string& program) {
    return std::string(IsBash(program) ? kBashStartup : kPosixStartup) + std::string(kExitFunction) +
           std::string(kCloseHandedFile);
}

InterpreterLaunch LaunchOf(const std::string& program, const std::vector<std::string>& environment, int rows,
                           const std::string& startup_path) {
    InterpreterLaunch launch{{program}, {}};
    // The terminal is described as the emulation is.
    for (const std::string& entry : environment) {
        const bool replaced = std::any_of(kTerminalVariables.begin(), kTerminalVariables.end(),
                                          [&](std::string_view name) { return entry.starts_with(name); });
        if (!replaced) launch.env.push_back(entry);
    }
    launch.env.emplace_back("TERM=xterm");
    launch.env.emplace_back("COLUMNS=" + std::to_string(kTextCols));
    launch.env.emplace_back("LINES=" + std::to_string(rows));
    if (startup_path.empty()) return launch;
    if (IsBash(program)) {
        launch.args.insert(launch.args.end(), {"--rcfile", startup_path});
    } else {
        for (std::string& entry : launch.env) {
            if (entry.starts_with("ENV=")) entry = "VELUNIS_USER_" + entry;
        }
        launch.env.push_back("ENV=" + startup_path);
    }
    return launch;
}

Interpreter::Interpreter(std::string_view startup_text) : startup_fd_(MakeStartupFile(startup_text)) {}

Interpreter::~Interpreter() {
    process_.reset();
    if (startup_fd_ >= 0) close(startup_fd_);
}

std::unique_ptr<Interpreter> Interpreter::Start(int rows) {
    const std::string program = InterpreterPath();
    std::unique_ptr<Interpreter> interpreter(new Interpreter(InterpreterStartup(program)));
    const int fd = interpreter->startup_fd_;
    const std::string path = fd < 0 ? std::string() : "/dev/fd/" + std::to_string(PtyProcess::kHandedFd);
    InterpreterLaunch launch = LaunchOf(program, ProgramEnvironment(), rows, path);
    interpreter->process_ = PtyProcess::Start(std::move(launch.args), std::move(launch.env), rows, kTextCols, fd);
    if (!interpreter->process_) return nullptr;
    return interpreter;
}

}  // namespace velunis
