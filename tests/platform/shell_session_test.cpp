// SPDX-License-Identifier: GPL-2.0-or-later
// The shell window: the user's interpreter on a pseudo-terminal inside the
// text page, driven by a key script.
#include "platform/shell/shell_session.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/headless/headless_frontend.h"

namespace velunis {
namespace {

constexpr int kFirstShellRow = 5;  // below the five lines the shell window writes first

// Sets SHELL for one test and puts the old value back.
class ShellVariable {
public:
    explicit ShellVariable(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("SHELL")) old_ = old;
        if (value) {
            setenv("SHELL", value->c_str(), 1);
        } else {
            unsetenv("SHELL");
        }
    }
    ~ShellVariable() {
        if (old_) {
            setenv("SHELL", old_->c_str(), 1);
        } else {
            unsetenv("SHELL");
        }
    }

private:
    std::optional<std::string> old_;
};

// A page as the shell window leaves it before the interpreter starts.
struct Session {
    explicit Session(const std::string& keys) : frontend(ParseKeyScript(keys)), io(frontend, {}) {
        io.SetColour(7, 0);
        io.ClearScreen();
        io.WriteText(Cp437("VELUNIS un programa per estudiar funcions."), true);
        io.WriteText("", true);
        io.WriteText(Cp437("        Finestra per accedir al DOS. Per tornar EXIT i <RETURN>"), true);
        io.WriteText("", true);
        io.WriteText("", true);
    }

    // A text row (0-based) of page 0 as UTF-8 without its trailing blanks.
    std::string Row(int row) const {
        std::string cp437;
        for (int col = 0; col < kTextCols; ++col) cp437 += static_cast<char>(Cell(row, col).ch);
        std::string text = Utf8FromCp437(cp437);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    const TextCell& Cell(int row, int col) const {
        return io.Screen().pages[0][static_cast<size_t>(row * kTextCols + col)];
    }
    void ExpectHeaderKept() const {
        EXPECT_EQ(Row(0), "VELUNIS un programa per estudiar funcions.");
        EXPECT_EQ(Row(2), "        Finestra per accedir al DOS. Per tornar EXIT i <RETURN>");
    }

    HeadlessFrontend frontend;
    Platform io;
};

// An executable script standing in for the user's interpreter.
std::string WriteShellScript(const std::string& name, const std::string& body) {
    const std::string path = ::testing::TempDir() + "velunis_" + name + "_" + std::to_string(getpid());
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
}

TEST(ShellSessionTest, TypedLinesRunInTheDefaultShellAndExitReturns) {
    const ShellVariable shell(std::nullopt);
    // The key after "exit" only matters if the interpreter is slow to leave.
    Session s("echo hola{Enter}exit{Enter}{Esc}");
    ASSERT_NO_THROW(RunShellSession(s.io));
    s.ExpectHeaderKept();
    int echoed = -1;
    int answered = -1;
    for (int row = kFirstShellRow; row < kTextRowsFixed; ++row) {
        const std::string text = s.Row(row);
        if (text.find("echo hola") != std::string::npos) echoed = row;
        if (echoed >= 0 && row > echoed && text.ends_with("hola")) answered = row;
    }
    EXPECT_GE(echoed, kFirstShellRow) << "the typed line is echoed below the header";
    EXPECT_GT(answered, echoed) << "the command's output follows it";
}

// The banner's word leaves the interpreter as typed there, in capitals
// ("exit" is tried above); the user's own start-up still runs. The session returns
// only when the interpreter has left: otherwise the script ends inside it.
TEST(ShellSessionTest, TheBannersExitLeavesShAndBash) {
    const std::string home = ::testing::TempDir() + "velunis_home_" + std::to_string(getpid());
    std::filesystem::create_directories(home);
    std::ofstream(home + "/.bashrc") << "own() { echo own-bashrc; }\n";
    std::ofstream(home + "/env.sh") << "own() { echo own-env; }\n";
    const std::string old_home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    setenv("ENV", (home + "/env.sh").c_str(), 1);
    struct Case {
        const char* shell;
        const char* own;
    };
    for (const Case& c : {Case{"/bin/sh", "own-env"}, Case{"/bin/bash", "own-bashrc"}}) {
        if (access(c.shell, X_OK) != 0) continue;
        const ShellVariable shell(std::string(c.shell));
        Session s("own{Enter}EXIT{Enter}");
        ASSERT_NO_THROW(RunShellSession(s.io)) << c.shell;
        bool own_ran = false;
        for (int row = kFirstShellRow; row < kTextRowsFixed; ++row) own_ran = own_ran || s.Row(row) == c.own;
        EXPECT_TRUE(own_ran) << c.shell << ": the user's start-up file was not read";
    }
    unsetenv("ENV");
    setenv("HOME", old_home.c_str(), 1);
    std::filesystem::remove_all(home);
}

TEST(ShellSessionTest, KeysReachTheInterpreterAsTerminalBytesAndOutputKeepsItsColours) {
    const ShellVariable shell(WriteShellScript("keys", R"(stty raw -echo
printf '\033[31;44mR\033[0m\033[1;33mY\033[0m\033[7mI\033[0m\033[5mB\033[0mç€\r\n'
bytes=$(dd bs=1 count=15 2>/dev/null | od -An -tx1)
stty sane
echo $bytes
)"));
    Session s("{Up}{F1}{Del}é{Ctrl+C}{Backspace}{Enter}");
    ASSERT_NO_THROW(RunShellSession(s.io));
    EXPECT_EQ(s.Row(kFirstShellRow + 1), "1b 5b 41 1b 4f 50 1b 5b 33 7e c3 a9 03 7f 0d");

    struct Expected {
        int col;
        TextCell cell;
    };
    const Expected expected[] = {
        {0, {'R', 4, 1}},   // red on blue
        {1, {'Y', 14, 0}},  // bold brown is yellow
        {2, {'I', 0, 7}},   // reverse of the default grey on black
        {3, {'B', 23, 0}},  // blinking grey
        {4, {135, 7, 0}},   // ç in CP437
        {5, {'?', 7, 0}},   // the euro sign has no CP437 code
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(s.Cell(kFirstShellRow, e.col), e.cell) << "column " << e.col;
    }
    // The cursor, at the start of the line after the last output, shows in inverse.
    EXPECT_EQ(s.Cell(kFirstShellRow + 2, 0), (TextCell{' ', 0, 7}));
    s.ExpectHeaderKept();
}

TEST(ShellSessionTest, OutputScrollsBelowTheHeaderOnly) {
    const ShellVariable shell(WriteShellScript("scroll", R"(i=1
while [ $i -le 30 ]; do echo "line $i"; i=$((i+1)); done
)"));
    Session s("");
    ASSERT_NO_THROW(RunShellSession(s.io));
    s.ExpectHeaderKept();
    // Twenty rows hold the last nineteen lines and the cursor's empty line.
    EXPECT_EQ(s.Row(kFirstShellRow), "line 12");
    EXPECT_EQ(s.Row(kTextRowsFixed - 2), "line 30");
    EXPECT_EQ(s.Row(kTextRowsFixed - 1), "");
}

TEST(ShellSessionTest, InterpreterThatCannotStartIsReportedUntilAKey) {
    const ShellVariable shell(::testing::TempDir() + "velunis_no_such_shell");
    Session s("x");
    ASSERT_NO_THROW(RunShellSession(s.io));
    EXPECT_EQ(s.Row(kFirstShellRow), "No s'ha pogut obrir l'intèrpret d'ordres.");
    EXPECT_EQ(s.Row(kFirstShellRow + 1), "Premeu una tecla per tornar.");
    EXPECT_EQ(s.frontend.KeysLeft(), 0U);
    s.ExpectHeaderKept();

    // Without a key to close it the script's run ends there.
    Session waiting("");
    EXPECT_THROW(RunShellSession(waiting.io), RunEnded);
}

TEST(ShellSessionTest, RunEndingInsideTheShellLeavesNoInterpreterBehind) {
    const std::string pid_file = ::testing::TempDir() + "velunis_shell_pid_" + std::to_string(getpid());
    const ShellVariable shell(WriteShellScript("waits", "echo $$ > '" + pid_file + "'\necho ready\nexec cat\n"));
    Session s("");
    EXPECT_THROW(RunShellSession(s.io), RunEnded);
    pid_t pid = 0;
    std::ifstream(pid_file) >> pid;
    ASSERT_GT(pid, 0);
    // Reaped, not just killed: a zombie would still answer.
    const int found = kill(pid, 0);
    const int error = errno;
    EXPECT_EQ(found, -1);
    EXPECT_EQ(error, ESRCH);
}

}  // namespace
}  // namespace velunis
