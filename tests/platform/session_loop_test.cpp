// SPDX-License-Identifier: GPL-2.0-or-later
// The shell window's loop: scripted keys to a program on a terminal, its
// output on the page, until its terminal closes or it ends, or the script ends.
#include "platform/shell/session_loop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/cp437.h"
#include "platform/headless/headless_frontend.h"

namespace velunis {
namespace {

constexpr int kTop = 3;

// `script` in sh on a terminal from row kTop down, with keys from `keys`.
struct Loop {
    Loop(const std::string& keys, const std::string& script)
        : frontend(ParseKeyScript(keys)), io(frontend, {}), terminal(kTop, 7, 0) {
        const char* path = std::getenv("PATH");
        process = PtyProcess::Start({"/bin/sh", "-c", script}, {std::string("PATH=") + (path ? path : "/bin")},
                                    terminal.Rows(), kTextCols);
        if (process) terminal.ConnectTo([this](std::string_view bytes) { process->Write(bytes); });
    }
    void Run() { RunSessionLoop(io, terminal, *process); }
    // A page row without its trailing blanks, in UTF-8.
    std::string Row(int row) const {
        std::string cp437;
        for (int col = 0; col < kTextCols; ++col) {
            cp437 += static_cast<char>(io.Screen().pages[0][static_cast<size_t>(row * kTextCols + col)].ch);
        }
        const std::string text = Utf8FromCp437(cp437);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    HeadlessFrontend frontend;
    Platform io;
    ShellTerminal terminal;
    std::unique_ptr<PtyProcess> process;
};

TEST(SessionLoopTest, OutputIsShownToTheLastLineAndTheLoopEndsWithTheProgram) {
    struct Case {
        const char* name;
        std::string script;
    };
    const Case cases[] = {
        {"writes and leaves", "echo one; printf 'two\\n'"},
        // A process left behind keeps the terminal open: the loop ends anyway.
        {"leaves a process behind", "sleep 1 & echo one; echo two"},
        // The end may be seen before the last of a long output is read.
        {"floods and leaves", "head -c 200000 /dev/zero | tr '\\0' x; echo; echo one; echo two"},
    };
    for (const Case& c : cases) {
        Loop loop("", c.script);
        ASSERT_NE(loop.process, nullptr);
        ASSERT_NO_THROW(loop.Run()) << c.name;
        int one = kTop;
        while (one < kTextRowsFixed - 1 && loop.Row(one) != "one") ++one;
        EXPECT_EQ(loop.Row(one), "one") << c.name;
        EXPECT_EQ(loop.Row(one + 1), "two") << c.name;
        EXPECT_EQ(loop.Row(kTop - 1), "") << c.name << ": the rows above are not the terminal's";
    }
}

TEST(SessionLoopTest, KeysReachTheProgramAndItsAnswerIsShown) {
    Loop loop("abc{Enter}é{Enter}", "read a; read b; echo \"got:$a:$b\"");
    ASSERT_NE(loop.process, nullptr);
    ASSERT_NO_THROW(loop.Run());
    EXPECT_EQ(loop.Row(kTop), "abc");
    EXPECT_EQ(loop.Row(kTop + 1), "é");
    EXPECT_EQ(loop.Row(kTop + 2), "got:abc:é");
    EXPECT_EQ(loop.frontend.KeysLeft(), 0U);
}

TEST(SessionLoopTest, TheProgramsBellsRing) {
    Loop loop("", "printf 'a\\a\\ab\\a'");
    ASSERT_NE(loop.process, nullptr);
    ASSERT_NO_THROW(loop.Run());
    EXPECT_EQ(loop.io.Beeps(), 3);
    EXPECT_EQ(loop.Row(kTop), "ab");
}

// A quiet program leaves a scripted run waiting for a key; without one the
// run ends there, and the program is the caller's to end.
TEST(SessionLoopTest, AScriptThatRunsOutWhileTheProgramWaitsEndsTheRun) {
    struct Case {
        const char* name;
        std::string keys;
        std::string script;
    };
    const Case cases[] = {
        {"reads the terminal", "", "echo ready; exec cat"},
        {"reads nothing", "", "echo ready; exec sleep 30"},
        {"waits after a line", "x{Enter}", "read x; echo \"ready $x\"; exec cat"},
    };
    for (const Case& c : cases) {
        Loop loop(c.keys, c.script);
        ASSERT_NE(loop.process, nullptr);
        EXPECT_THROW(loop.Run(), RunEnded) << c.name;
        EXPECT_TRUE(loop.Row(kTop).starts_with("ready") || loop.Row(kTop + 1).starts_with("ready")) << c.name;
        EXPECT_FALSE(loop.process->Exited()) << c.name;
    }
}

}  // namespace
}  // namespace velunis
