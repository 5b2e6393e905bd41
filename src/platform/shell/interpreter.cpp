// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/shell/interpreter.h"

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
constexpr std::string_view kPosixStartup =
    "if [ -n \"${VELUNIS_USER_ENV+set}\" ]; then\n"
    "  ENV=$VELUNIS_USER_ENV; unset VELUNIS_USER_ENV\n"
    "  [ -n \"$ENV\" ] && eval \". \\\"$ENV\\\"\"\n"
    "else\n"
    "  unset ENV\n"
    "fi\n";
constexpr std::string_view kBashStartup =
    "[ -f /etc/bash.bashrc ] && . /etc/bash.bashrc\n"
    "[ -f ~/.bashrc ] && . ~/.bashrc\n";

bool IsBash(const std::string& program) {
    const size_t slash = program.rfind('/');
    return program.substr(slash == std::string::npos ? 0 : slash + 1) == "bash";
}

// A new file in TMPDIR holding `text`; empty when it could not be made.
std::string WriteStartupFile(std::string_view text) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/velunis-shell-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return "";
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (ok) return path;
    unlink(path.c_str());
    return "";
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
    return std::string(IsBash(program) ? kBashStartup : kPosixStartup) + std::string(kExitFunction);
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

Interpreter::Interpreter(std::string_view startup_text) : startup_path_(WriteStartupFile(startup_text)) {}

Interpreter::~Interpreter() {
    // The interpreter may still be reading the file until it has left.
    process_.reset();
    if (!startup_path_.empty()) unlink(startup_path_.c_str());
}

std::unique_ptr<Interpreter> Interpreter::Start(int rows) {
    const std::string program = InterpreterPath();
    std::unique_ptr<Interpreter> interpreter(new Interpreter(InterpreterStartup(program)));
    InterpreterLaunch launch = LaunchOf(program, ProgramEnvironment(), rows, interpreter->startup_path_);
    interpreter->process_ = PtyProcess::Start(std::move(launch.args), std::move(launch.env), rows, kTextCols);
    if (!interpreter->process_) return nullptr;
    return interpreter;
}

}  // namespace velunis
