// SPDX-License-Identifier: GPL-2.0-or-later
// A program on a pseudo-terminal of its own: its output read back, its
// input written, its end seen and reaped, and hung up when dropped.
#include "platform/shell/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace velunis {
namespace {

using Clock = std::chrono::steady_clock;
// Only so that a broken program cannot hang the test.
constexpr auto kGiveUp = std::chrono::seconds(10);

std::vector<std::string> PathOnly() {
    const char* path = std::getenv("PATH");
    return {std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")};
}

std::unique_ptr<PtyProcess> StartSh(const std::string& script, std::vector<std::string> env = PathOnly(), int rows = 24,
                                    int cols = 80) {
    return PtyProcess::Start({"/bin/sh", "-c", script}, std::move(env), rows, cols);
}

// Reads until the output holds `wanted` or the terminal closes.
std::string ReadUntil(PtyProcess& process, const std::string& wanted) {
    std::string output;
    const auto deadline = Clock::now() + kGiveUp;
    while (output.find(wanted) == std::string::npos && Clock::now() < deadline) {
        pollfd readable{process.Master(), POLLIN, 0};
        poll(&readable, 1, 20);
        if (process.Read(output) == PtyOutput::Closed) break;
    }
    return output;
}

// Reads everything until nobody holds the terminal open.
std::string ReadToEnd(PtyProcess& process) { return ReadUntil(process, std::string(1, '\0')); }

bool Gone(pid_t pid) { return kill(pid, 0) == -1 && errno == ESRCH; }

TEST(PtyProcessTest, WhatTheProgramWritesIsReadBackThroughTheTerminal) {
    struct Case {
        std::string script;
        std::vector<std::string> env;
        int rows;
        int cols;
        std::string output;
    };
    const Case cases[] = {
        {"echo hi", PathOnly(), 24, 80, "hi\r\n"},  // the terminal turns newlines into CR LF
        {"stty size", PathOnly(), 20, 80, "20 80\r\n"},
        {"stty size", PathOnly(), 7, 33, "7 33\r\n"},
        {"echo \"$GREETING${HOME-no home}\"", {"GREETING=bon dia, "}, 24, 80, "bon dia, no home\r\n"},
    };
    for (const Case& c : cases) {
        const auto process = StartSh(c.script, c.env, c.rows, c.cols);
        ASSERT_NE(process, nullptr) << c.script;
        EXPECT_EQ(ReadToEnd(*process), c.output) << c.script;
    }
}

TEST(PtyProcessTest, WrittenBytesAreTheProgramsInput) {
    const auto process = StartSh("read line; echo \"got:$line\"");
    ASSERT_NE(process, nullptr);
    process->Write("abc\n");
    // The terminal echoes the line before the program answers it.
    EXPECT_EQ(ReadToEnd(*process), "abc\r\ngot:abc\r\n");
}

TEST(PtyProcessTest, AFloodIsReadInPartsOfBoundedSize) {
    const auto process = StartSh("head -c 300000 /dev/zero | tr '\\0' x; echo; echo end");
    ASSERT_NE(process, nullptr);
    std::string all;
    const auto deadline = Clock::now() + kGiveUp;
    for (PtyOutput got = PtyOutput::None; got != PtyOutput::Closed && Clock::now() < deadline;) {
        std::string part;
        pollfd readable{process->Master(), POLLIN, 0};
        poll(&readable, 1, 20);
        got = process->Read(part);
        ASSERT_LT(part.size(), PtyProcess::kReadLimit + 4096);
        if (got != PtyOutput::Closed) {
            EXPECT_EQ(got == PtyOutput::Some, !part.empty());
        }
        all += part;
    }
    EXPECT_EQ(all.size(), 300000U + 2 + 5);
    EXPECT_TRUE(all.ends_with("\r\nend\r\n"));
}

TEST(PtyProcessTest, AProgramThatCannotBeStartedGivesNothing) {
    EXPECT_EQ(PtyProcess::Start({::testing::TempDir() + "velunis_no_such_program"}, PathOnly(), 24, 80), nullptr);
    EXPECT_EQ(PtyProcess::Start({"/dev/null"}, PathOnly(), 24, 80), nullptr);  // not executable
}

TEST(PtyProcessTest, AnEndedProgramIsReapedAndItsTerminalCloses) {
    const auto process = StartSh("echo $$");
    ASSERT_NE(process, nullptr);
    const std::string output = ReadToEnd(*process);
    const pid_t pid = std::atoi(output.c_str());
    ASSERT_GT(pid, 0) << output;
    const auto deadline = Clock::now() + kGiveUp;
    while (!process->Exited() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(process->Exited());
    EXPECT_TRUE(Gone(pid)) << "a zombie would still answer";
    std::string after;
    EXPECT_EQ(process->Read(after), PtyOutput::Closed);
}

TEST(PtyProcessTest, DroppingTheProcessHangsItUpAndReapsItEvenIfItStays) {
    struct Case {
        const char* name;
        std::string script;
    };
    const Case cases[] = {
        {"leaves on hang-up", "echo $$; exec cat"},
        {"ignores hang-up", "trap '' HUP; echo $$; while :; do sleep 0.05; done"},
    };
    for (const Case& c : cases) {
        auto process = StartSh(c.script);
        ASSERT_NE(process, nullptr) << c.name;
        const pid_t pid = std::atoi(ReadUntil(*process, "\r\n").c_str());
        ASSERT_GT(pid, 0) << c.name;
        EXPECT_FALSE(process->Exited()) << c.name;
        process.reset();
        EXPECT_TRUE(Gone(pid)) << c.name;
    }
}

// The program starts with the signals at their defaults and without the
// files this program has open, whatever this program did with them.
TEST(PtyProcessTest, TheProgramGetsNeitherOurSignalDispositionsNorOurFiles) {
    const int null = open("/dev/null", O_RDONLY);
    const int ours = dup2(null, 100);
    close(null);
    ASSERT_EQ(ours, 100);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction old_int {};
    sigaction(SIGINT, &ignore, &old_int);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &blocked, &old_mask);

    const auto process = PtyProcess::Start(
        {"/bin/sh", "-c", "ls -1 /proc/self/fd; exec grep -E '^Sig(Blk|Ign)' /proc/self/status"}, PathOnly(), 24, 80);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    sigaction(SIGINT, &old_int, nullptr);
    close(ours);
    ASSERT_NE(process, nullptr);
    const std::string output = ReadToEnd(*process);

    // The masks are read by the last program itself, which the shell execs:
    // the shell blocks every signal for a moment around each fork.
    const std::string files = "\r\n" + output.substr(0, output.find("Sig"));
    EXPECT_EQ(files.find("\r\n100\r\n"), std::string::npos) << output;
    EXPECT_NE(files.find("\r\n2\r\n"), std::string::npos) << output;
    for (const char* field : {"SigBlk:", "SigIgn:"}) {
        const size_t at = output.find(field);
        ASSERT_NE(at, std::string::npos) << output;
        const unsigned long long mask = std::strtoull(output.c_str() + at + 7, nullptr, 16);
        EXPECT_EQ(mask & (1ULL << (SIGINT - 1)), 0U) << field;
        EXPECT_EQ(mask & (1ULL << (SIGTERM - 1)), 0U) << field;
    }
}

TEST(PtyProcessTest, WaitingForInputIsSeenInTheProgramAndItsDescendants) {
    // Without the kernel's word on where a process sleeps, every program is taken to wait.
    if (access("/proc/self/wchan", R_OK) != 0) GTEST_SKIP() << "no /proc/PID/wchan here";
    struct Case {
        std::string script;
        bool waits;
    };
    const Case cases[] = {
        {"echo ready; exec cat", true},
        {"echo ready; cat; echo", true},  // the shell waits for cat, which reads
        {"echo ready; exec sleep 5", false},
    };
    for (const Case& c : cases) {
        const auto process = StartSh(c.script);
        ASSERT_NE(process, nullptr) << c.script;
        ASSERT_NE(ReadUntil(*process, "ready\r\n").find("ready"), std::string::npos);
        // Reading starts a moment after the output.
        bool waits = process->WaitsForInput();
        const auto deadline = Clock::now() + (c.waits ? kGiveUp : std::chrono::seconds(0));
        while (!waits && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            waits = process->WaitsForInput();
        }
        if (!c.waits) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            waits = process->WaitsForInput();
        }
        EXPECT_EQ(waits, c.waits) << c.script;
    }
}

}  // namespace
}  // namespace velunis
