// SPDX-License-Identifier: GPL-2.0-or-later
// The window on a real X server (Xvfb) taken away from outside, its
// connection killed or the window destroyed: the run ends as when the window
// is closed, with status 0, the shell hung up and reaped, the job's PDF written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include "support/files.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using ::velunis::testing::ReadAll;

bool Have(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The limit only bounds a failure: a passing run waits as long as the
// condition takes.
template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class WindowXConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Have("Xvfb") || !Have("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
        dir_ = fs::temp_directory_path() / ("velunis-x-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::create_directories(dir_ / "tmp");
        // -displayfd: the server picks a free display and writes its number;
        // -noreset: a run that connects just as the last one went finds the
        // server up, not resetting.
        ASSERT_EQ(Shell("Xvfb -displayfd 1 -noreset -screen 0 800x600x24 -nolisten tcp > " + P("display") +
                        " 2>/dev/null & echo $! > " + P("xvfb.pid")),
                  0);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(P("display")).find('\n') != std::string::npos; }));
        display_ = ":" + ReadAll(P("display")).substr(0, ReadAll(P("display")).find('\n'));
    }
    void TearDown() override {
        if (dir_.empty()) return;
        // A run that did not end is stopped before its server goes.
        const std::string velunis = ReadAll(P("velunis.pid"));
        if (!velunis.empty() && !fs::exists(P("rc"))) kill(std::stoi(velunis), SIGKILL);
        WaitFor([&] { return velunis.empty() || fs::exists(P("rc")); }, 5s);
        const std::string pid = ReadAll(P("xvfb.pid"));
        if (!pid.empty()) kill(std::stoi(pid), SIGTERM);
        fs::remove_all(dir_);
    }
    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    // velunis in the window, in the test's folder, with SHELL as given; its
    // status lands in rc. The window says on standard error when it waits
    // for a key and how many it has had, which tells when the next key
    // reaches the screen it is meant for (the screens drop keys typed ahead).
    void Start(const std::string& shell = "/bin/sh") {
        fs::remove(P("rc"));
        keys_ = 0;
        ASSERT_EQ(Shell("cd " + dir_.string() + " && (DISPLAY=" + display_ + " SDL_AUDIODRIVER=dummy VELUNIS_WINDOW_STATS=1 HOME=" + dir_.string() + " TMPDIR=" + P("tmp") + " SHELL=" + shell +
                        " " + VELUNIS_BINARY + " --pace 0 2> err.txt & echo $! > velunis.pid; wait $!; echo $? > rc) &"),
                  0);
        ASSERT_TRUE(WaitFor([&] {
            return fs::exists(P("rc")) ||
                   Shell("DISPLAY=" + display_ + " xdotool search --name Velunis > " + P("window") + " 2>/dev/null") == 0;
        }));
        ASSERT_FALSE(fs::exists(P("rc"))) << "the run ended before its window showed: " << ReadAll(P("err.txt"));
        window_ = ReadAll(P("window")).substr(0, ReadAll(P("window")).find('\n'));
        Shell(X("windowfocus --sync " + window_));
        AwaitTheNextKey();
    }
    std::string X(const std::string& args) const { return "DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null"; }
    void AwaitTheNextKey() {
        const std::string line = "window: waiting keys=" + std::to_string(keys_) + "\n";
        ASSERT_TRUE(WaitFor([&] { return ReadAll(P("err.txt")).find(line) != std::string::npos; }))
            << "no wait after " << keys_ << " keys: " << ReadAll(P("err.txt"));
    }
    // One key (xdotool's KEY or TYPE argument) sent when the program waits
    // for it; `then_waits` waits until the program takes it and waits again.
    void Press(const std::string& how, bool then_waits = true) {
        Shell(X(how));
        ++keys_;
        if (then_waits) AwaitTheNextKey();
    }
    // The title screen, the information screen and the greeting take a key each.
    void ReachTheForm() {
        for (int screen = 0; screen < 3; ++screen) ASSERT_NO_FATAL_FAILURE(Press("key space"));
    }
    // windowkill ends the window's X connection; windowclose destroys the window.
    int TakeTheWindowAwayAndWait(const std::string& how = "windowkill") {
        Shell(X(how + " " + window_));
        EXPECT_TRUE(WaitFor([&] { return ReadAll(P("rc")).find('\n') != std::string::npos; }))
            << how << ": the run did not end: " << ReadAll(P("err.txt"));
        const std::string rc = ReadAll(P("rc"));
        return rc.empty() ? -1 : std::stoi(rc);
    }
    std::string Script(const std::string& name, const std::string& body) const {
        std::ofstream(P(name)) << "#!/bin/sh\n" << body;
        fs::permissions(P(name), fs::perms::owner_all);
        return P(name);
    }
    fs::path dir_;
    std::string display_;
    std::string window_;
    int keys_ = 0;
};

TEST_F(WindowXConnectionTest, TakenAwayInsideTheShellHangsTheShellUpAndExitsZero) {
    for (const std::string how : {"windowkill", "windowclose"}) {
        fs::remove(P("shell.pid"));
        ASSERT_NO_FATAL_FAILURE(Start(Script("shell.sh", "echo $$ > " + P("shell.pid") + "\nexec cat\n"))) << how;
        ASSERT_NO_FATAL_FAILURE(ReachTheForm()) << how;
        Press("key F10", false);
        ASSERT_TRUE(WaitFor([&] { return !ReadAll(P("shell.pid")).empty(); })) << how << ": the shell did not start";
        const pid_t shell = std::stoi(ReadAll(P("shell.pid")));
        EXPECT_EQ(TakeTheWindowAwayAndWait(how), 0) << how << ": " << ReadAll(P("err.txt"));
        // Reaped, not left running or as a zombie.
        EXPECT_EQ(kill(shell, 0), -1) << how;
        EXPECT_EQ(errno, ESRCH) << how;
    }
}

TEST_F(WindowXConnectionTest, KilledDuringAPrintJobWritesItsPdf) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ReachTheForm());
    // A curve, then I: the job prints the list and waits at the VGA notice.
    ASSERT_NO_FATAL_FAILURE(Press("type X"));
    ASSERT_NO_FATAL_FAILURE(Press("key Return"));
    ASSERT_NO_FATAL_FAILURE(Press("type I"));
    EXPECT_EQ(TakeTheWindowAwayAndWait(), 0) << ReadAll(P("err.txt"));
    EXPECT_NE(ReadAll(P("err.txt")).find("connection to the X server broke"), std::string::npos) << ReadAll(P("err.txt"));
    // In the documents folder, under the test's own home.
    int pdfs = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) pdfs += e.path().extension() == ".pdf";
    EXPECT_EQ(pdfs, 1);
}

// Closing the terminal the window was started from (SIGHUP) ends the run
// as SIGTERM does: the job waiting at its notice gets its PDF, nothing is
// left in the temporary folder, and the status is 0.
TEST_F(WindowXConnectionTest, HangUpAndTerminateEndTheRunWithItsPdf) {
    for (const int sig : {SIGHUP, SIGTERM}) {
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            if (e.path().extension() == ".pdf") fs::remove(e.path());
        }
        ASSERT_NO_FATAL_FAILURE(Start()) << sig;
        ASSERT_NO_FATAL_FAILURE(ReachTheForm()) << sig;
        ASSERT_NO_FATAL_FAILURE(Press("type X")) << sig;
        ASSERT_NO_FATAL_FAILURE(Press("key Return")) << sig;
        ASSERT_NO_FATAL_FAILURE(Press("type I")) << sig;
        kill(std::stoi(ReadAll(P("velunis.pid"))), sig);
        ASSERT_TRUE(WaitFor([&] { return ReadAll(P("rc")).find('\n') != std::string::npos; })) << sig;
        EXPECT_EQ(ReadAll(P("rc")), "0\n") << sig << ": " << ReadAll(P("err.txt"));
        int pdfs = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir_)) pdfs += e.path().extension() == ".pdf";
        EXPECT_EQ(pdfs, 1) << sig;
        EXPECT_TRUE(fs::is_empty(P("tmp"))) << sig;
    }
}

}  // namespace
}  // namespace velunis
