// SPDX-License-Identifier: GPL-2.0-or-later
// How the user's interpreter is started: the terminal's variables, the
// start-up file that makes EXIT leave it, and that file's removal.
#include "platform/shell/interpreter.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace velunis {
namespace {

// Sets an environment variable for one test and puts the old value back.
class Variable {
public:
    Variable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied into a string before Set runs, because setenv or unsetenv may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    // When the variable was not set before, old_ holds nothing and Set removes the name again, so
    // it does not stay behind as an empty string.
    ~Variable() { Set(old_); }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    void Set(const std::optional<std::string>& value) const {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

std::string TestPath(const std::string& name) {
    // The process id keeps test runs at the same time apart. Within one run the same name gives
    // the same path again, so each use needs its own name.
    return ::testing::TempDir() + "velunis_" + name + "_" + std::to_string(getpid());
}

TEST(InterpreterTest, TheInterpreterIsShellElseSh) {
    struct Case {
        std::optional<std::string> shell;
        std::string path;
    };
    // An empty SHELL must count as unset: both give /bin/sh.
    for (const Case& c : {Case{std::nullopt, "/bin/sh"}, Case{"", "/bin/sh"}, Case{"/usr/bin/zsh", "/usr/bin/zsh"}}) {
        const Variable shell("SHELL", c.shell);
        EXPECT_EQ(InterpreterPath(), c.path) << c.shell.value_or("(unset)");
    }
}

TEST(InterpreterTest, TheLaunchDescribesTheTerminalAndPointsAtTheStartupFile) {
    // TERM, COLUMNS and LINES carry values that the launch must replace. TERMINAL begins with TERM
    // but has to survive, so names must be compared up to the equals sign.
    const std::vector<std::string> ours{"HOME=/home/u", "TERM=linux", "ENV=/home/u/.shrc",
                                        "COLUMNS=132",  "LINES=50",   "TERMINAL=x"};
    struct Case {
        std::string program;
        std::string startup;
        std::vector<std::string> args;
        std::vector<std::string> env;
    };
    const std::vector<std::string> terminal{"TERM=xterm", "COLUMNS=80", "LINES=19"};
    // The first list is taken by value, so extending it leaves terminal unchanged for the next
    // case. The expected vectors are compared in order: the kept variables first, then the
    // terminal's, then ENV.
    auto with = [&](std::vector<std::string> env, std::vector<std::string> more) {
        env.insert(env.end(), more.begin(), more.end());
        return env;
    };
    const Case cases[] = {
        // A POSIX shell reads ENV: ours, which reads the user's kept aside.
        {"/bin/sh",
         "/t/s",
         {"/bin/sh"},
         with({"HOME=/home/u", "VELUNIS_USER_ENV=/home/u/.shrc", "TERMINAL=x"}, with(terminal, {"ENV=/t/s"}))},
        {"/usr/bin/dash",
         "/t/s",
         {"/usr/bin/dash"},
         with({"HOME=/home/u", "VELUNIS_USER_ENV=/home/u/.shrc", "TERMINAL=x"}, with(terminal, {"ENV=/t/s"}))},
        // bash reads its --rcfile and leaves ENV alone.
        {"/bin/bash",
         "/t/s",
         {"/bin/bash", "--rcfile", "/t/s"},
         with({"HOME=/home/u", "ENV=/home/u/.shrc", "TERMINAL=x"}, terminal)},
        // Without a start-up file only the terminal's variables change.
        {"/bin/sh", "", {"/bin/sh"}, with({"HOME=/home/u", "ENV=/home/u/.shrc", "TERMINAL=x"}, terminal)},
        {"/bin/bash", "", {"/bin/bash"}, with({"HOME=/home/u", "ENV=/home/u/.shrc", "TERMINAL=x"}, terminal)},
    };
    for (const Case& c : cases) {
        const InterpreterLaunch launch = LaunchOf(c.program, ours, 19, c.startup);
        EXPECT_EQ(launch.args, c.args) << c.program << " " << c.startup;
        EXPECT_EQ(launch.env, c.env) << c.program << " " << c.startup;
    }
    // A user ENV that was not set stays unset.
    const std::vector<std::string> env = LaunchOf("/bin/sh", {"HOME=/h"}, 19, "/t/s").env;
    // An empty VELUNIS_USER_ENV would not do here, since the start-up file tells empty from unset:
    // the first leaves ENV set but empty, the second leaves it unset.
    EXPECT_EQ(std::count_if(env.begin(), env.end(), [](const std::string& e) { return e.starts_with("VELUNIS"); }), 0);
}

// Runs `script` in `shell` after reading the start-up file made for it,
// with the variables `vars` set; its output and exit status.
std::pair<std::string, int> RunAfterStartup(const std::string& shell, const std::string& script,
                                            const std::string& vars) {
    const std::string startup = TestPath("startup");
    std::ofstream(startup) << InterpreterStartup(shell);
    // The script sits inside single quotes, so it must contain none itself. The quotes also keep
    // popen's shell from expanding $STARTUP and $ENV; the shell under test does that, after vars
    // has reached it as environment.
    const std::string command = vars + " STARTUP='" + startup + "' " + shell + " -c '. \"$STARTUP\"; " + script + "'";
    std::string output;
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    // Reading goes on until end of file before pclose, so the shell can neither block on a full
    // pipe nor lose its reader while it still writes.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    const int status = pclose(pipe);
    std::filesystem::remove(startup);
    // A shell ended by a signal has no exit status and gives -1, which no case expects.
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(InterpreterTest, ThePosixStartupRunsTheUsersEnvPutsEnvBackAndDefinesExit) {
    const std::string user = TestPath("user_env");
    std::ofstream(user) << "echo user-env-read\n";
    // Quotes, blanks and a backslash in the name; ENV's own expansion.
    const std::string odd = TestPath("user \"env\" \\ 'x'");
    std::ofstream(odd) << "echo odd-env-read\n";
    struct Case {
        std::string user_env;  // the variables the start-up file finds
        std::string script;
        std::string output;
        int status;
    };
    // In the first case the user's file prints its line, ENV shows the user's path again, and EXIT
    // 3 ends the shell before not-left is printed. In the third, single quotes pass $UFILE on
    // literally, so only the start-up file can expand it. An empty value prints a blank line, and
    // EXIT without a number gives 0.
    const Case cases[] = {
        {"VELUNIS_USER_ENV='" + user + "'", "echo \"$ENV\"; EXIT 3; echo not-left", "user-env-read\n" + user + "\n", 3},
        {"VELUNIS_USER_ENV=" + testing::Quote(odd), "EXIT 6", "odd-env-read\n", 6},
        {"UFILE=" + testing::Quote(user) + " VELUNIS_USER_ENV='$UFILE'", "EXIT 7", "user-env-read\n", 7},
        {"VELUNIS_USER_ENV=", "echo \"${ENV-unset}\"; EXIT", "\n", 0},
        {"", "echo \"${ENV-unset}\"; EXIT 5", "unset\n", 5},
    };
    for (const Case& c : cases) {
        const auto [output, status] = RunAfterStartup("/bin/sh", c.script, c.user_env);
        EXPECT_EQ(output, c.output) << c.user_env;
        EXPECT_EQ(status, c.status) << c.user_env;
    }
    std::filesystem::remove(user);
    std::filesystem::remove(odd);
}

TEST(InterpreterTest, TheBashStartupReadsTheUsersBashrcAndDefinesExit) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash";
    const std::string home = TestPath("bash_home");
    std::filesystem::create_directories(home);
    std::ofstream(home + "/.bashrc") << "own() { echo own-bashrc; }\n";
    // The function own exists only in the .bashrc under this HOME, so its output proves that the
    // start-up file read it.
    const auto [output, status] = RunAfterStartup("/bin/bash", "own; EXIT 4; echo not-left", "HOME='" + home + "'");
    EXPECT_EQ(output, "own-bashrc\n");
    EXPECT_EQ(status, 4);
    std::filesystem::remove_all(home);
}

// Reads the interpreter's output up to its first line end.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().string());
    return names;
}

TEST(InterpreterTest, TheStartupFileIsHandedOverWithoutAFileAnywhere) {
    const std::string tmp = TestPath("tmpdir");
    std::filesystem::create_directories(tmp);
    const std::string script = TestPath("shows_env");
    // This script stands in for the shell: it prints its variables, then the file ENV names with
    // each newline turned into a bar. The final cat keeps the process running while the test
    // reads.
    std::ofstream(script) << "#!/bin/sh\necho \"$ENV $TERM $COLUMNS $LINES\"\ntr '\\n' '|' < \"$ENV\"; echo\nexec cat\n";
    chmod(script.c_str(), 0755);
    const std::string no_shell = TestPath("no_such_shell");
    const Variable tmpdir("TMPDIR", tmp);
    {
        const Variable shell("SHELL", script);
        auto interpreter = Interpreter::Start(12);
        ASSERT_NE(interpreter, nullptr);
        std::string text = InterpreterStartup(script);
        // The same replacement as the script's tr puts the whole text on one line, where the
        // terminal's newline conversion cannot break the match.
        std::replace(text.begin(), text.end(), '\n', '|');
        // One buffer for both lines: they may arrive in one read.
        std::string output;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd readable{interpreter->Process().Master(), POLLIN, 0};
            // The wait is at most 20 ms and its result is not needed: Read is tried either way,
            // and the loop checks the text and the deadline again.
            poll(&readable, 1, 20);
            if (interpreter->Process().Read(output) == PtyOutput::Closed) break;
        }
        // The terminal turns the script's newline into \r\n. The 12 is the row count given to
        // Start, and ENV names an open descriptor, not a file in a folder.
        EXPECT_EQ(output.substr(0, output.find("\r\n")), "/dev/fd/9 xterm 80 12");
        EXPECT_NE(output.find(text), std::string::npos) << output;
        // Nothing in the temporary folder (or any shared one) to replace.
        EXPECT_TRUE(FilesIn(tmp).empty());
    }
    {
        const Variable shell("SHELL", no_shell);
        EXPECT_EQ(Interpreter::Start(12), nullptr);
    }
    // A start that failed must leave no file behind either.
    EXPECT_TRUE(FilesIn(tmp).empty());
    std::filesystem::remove_all(tmp);
    std::filesystem::remove(script);
}

}  // namespace
}  // namespace velunis
