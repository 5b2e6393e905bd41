// SPDX-License-Identifier: GPL-2.0-or-later
// The velunis binary where the operating system gets in the way: readers
// that go away, file size and memory limits, a dead display, odd paths.
// Every failure must end in a message naming the output, the right status,
// and every other output written; never a signal, never a temporary file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;
using ::velunis::testing::Quote;
using ::velunis::testing::ReadAll;

// A print job that ends, then a key: the list, the VGA graph notice.
constexpr const char* kPrintJobKeys = "AX{Enter}IAX*X-1{Enter}O3CCI{Enter}";

struct Outcome {
    int status = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;
    std::string errors;
};

class HostileEnvironmentTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Keys(const std::string& script) const {
        std::ofstream(Path("keys.txt"), std::ios::binary) << script;
        return Path("keys.txt");
    }
    // bash -c `script` in the test's folder with the signals at their
    // defaults, as a terminal's shell starts programs (the test runner may
    // ignore some, and ignored signals are inherited); standard output to
    // `out` (-1: /dev/null), standard error to err.txt.
    Outcome Bash(const std::string& script, int out = -1) const {
        const pid_t pid = fork();
        if (pid == 0) {
            for (const int sig : {SIGPIPE, SIGXFSZ, SIGHUP, SIGTERM}) signal(sig, SIG_DFL);
            const int null = open("/dev/null", O_RDWR);
            const int err = open(Path("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (null < 0 || err < 0 || chdir(dir_.string().c_str()) != 0) _exit(126);
            dup2(null, 0);
            dup2(out >= 0 ? out : null, 1);
            dup2(err, 2);
            execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        Outcome o;
        if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
        o.errors = ReadAll(Path("err.txt"));
        return o;
    }
    static std::string Velunis(const std::string& args) { return "exec " + Quote(VELUNIS_BINARY) + " " + args; }
    std::string Headless(const std::string& args) const {
        return Velunis("--headless --keys " + Quote(Path("keys.txt")) + " " + args);
    }
    // Nothing in the folder but what is named: no temporary file was left.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    velunis::testing::TempFolder dir_{"hostile"};
};

// A pipe whose reader has gone: every write to it fails.
struct ClosedPipe {
    ClosedPipe() {
        int ends[2];
        if (pipe(ends) == 0) {
            close(ends[0]);
            write_end = ends[1];
        }
    }
    ~ClosedPipe() {
        if (write_end >= 0) close(write_end);
    }
    int write_end = -1;
};

TEST_F(HostileEnvironmentTest, AReaderThatGoesAwayIsAFailedOutputAndTheOthersAreWritten) {
    Keys(kPrintJobKeys);
    ClosedPipe pipe;
    ASSERT_GE(pipe.write_end, 0);
    for (const std::string option : {"--screen-text", "--state", "--pdf", "--printer"}) {
        fs::remove(Path("shot.png"));
        const std::string other = option == "--state" ? "--screen-text" : "--state";
        const Outcome o = Bash(Headless(option + " - " + other + " " + Quote(Path("other")) + " --screenshot shot.png"),
                               pipe.write_end);
        EXPECT_EQ(o.signal, 0) << option;
        EXPECT_EQ(o.status, 2) << option << ": " << o.errors;
        EXPECT_NE(o.errors.find("velunis: standard output: Broken pipe\n"), std::string::npos)
            << option << ": " << o.errors;
        EXPECT_FALSE(ReadAll(Path("other")).empty()) << option;
        EXPECT_EQ(ReadAll(Path("shot.png")).substr(1, 3), "PNG") << option;
    }
    EXPECT_FALSE(fs::exists(Path("-")));
}

TEST_F(HostileEnvironmentTest, AFileSizeLimitIsAFailedOutputThatLeavesTheOldFile) {
    Keys(kPrintJobKeys);
    const std::map<std::string, std::string> outputs = {{"--screen-text", "screen.txt"},
                                                        {"--screenshot", "shot.png"},
                                                        {"--state", "state.json"},
                                                        {"--pdf", "jobs.pdf"}};
    std::string args;
    for (const auto& [option, name] : outputs) args += option + " " + name + " ";
    // Without a limit first, for the sizes; the state is also reached
    // through a link, whose target must stay whole when the new one fails.
    // One print date for both runs: a PDF carries it, to the second.
    const std::string same_date = "export SOURCE_DATE_EPOCH=1700000000; ";
    const Outcome free_run = Bash(same_date + Headless(args));
    ASSERT_EQ(free_run.status, 0) << free_run.errors;
    std::map<std::string, std::string> whole;
    size_t smallest = SIZE_MAX;
    size_t largest = 0;
    for (const auto& [option, name] : outputs) {
        whole[name] = ReadAll(Path(name));
        smallest = std::min(smallest, whole[name].size());
        largest = std::max(largest, whole[name].size());
        fs::remove(Path(name));
    }
    const size_t limit_kib = (smallest + largest) / 2 / 1024;
    ASSERT_GT(limit_kib * 1024, smallest);
    ASSERT_LT(limit_kib * 1024 + 1024, largest);
    fs::create_directories(Path("kept"));
    std::ofstream(Path("kept/state.json")) << "the old state";
    fs::create_symlink("kept/state.json", Path("state.json"));

    const Outcome o = Bash(same_date + "ulimit -f " + std::to_string(limit_kib) + "; " + Headless(args));
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, 2) << o.errors;
    for (const auto& [option, name] : outputs) {
        if (whole[name].size() < limit_kib * 1024) {
            EXPECT_EQ(ReadAll(Path(name)), whole[name]) << name;
        } else {
            EXPECT_NE(o.errors.find("velunis: " + name + ": File too large\n"), std::string::npos)
                << name << ": " << o.errors;
            if (name != "state.json") {
                EXPECT_FALSE(fs::exists(Path(name))) << name;
            }
        }
    }
    if (whole["state.json"].size() >= limit_kib * 1024) {
        EXPECT_EQ(ReadAll(Path("kept/state.json")), "the old state");
    }
    EXPECT_TRUE(fs::is_symlink(Path("state.json")));
    // Only what the runs made, and no temporary file beside any of it.
    for (const std::string& name : Entries()) EXPECT_NE(name[0], '.') << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("kept")), {}), 1);
}

TEST_F(HostileEnvironmentTest, AScriptEndsWhileTheShellWindowsProgramKeepsWriting) {
    struct Case {
        std::string shell;
        std::string keys;
    };
    for (const Case& c : {Case{"/bin/sh", "A{F10}yes{Enter}"}, Case{"/usr/bin/yes", "A{F10}"}}) {
        Keys(c.keys);
        fs::remove(Path("screen.txt"));
        // The limit only bounds a failure: the run ends by itself.
        const Outcome o = Bash("SHELL=" + c.shell + " timeout -s KILL 60 " + Quote(VELUNIS_BINARY) +
                               " --headless --keys keys.txt --screen-text screen.txt --state state.json");
        EXPECT_EQ(o.status, 0) << c.shell << ": " << o.errors;
        const std::string row_of_y = "\ny" + std::string(79, ' ');
        EXPECT_NE(ReadAll(Path("screen.txt")).find(row_of_y + row_of_y + "\n"), std::string::npos) << c.shell;
        EXPECT_FALSE(ReadAll(Path("state.json")).empty()) << c.shell;
    }
}

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

TEST_F(HostileEnvironmentTest, RunningOutOfMemoryAnywhereStopsTheRunWithItsMessage) {
    if (UnderAddressSanitizer()) GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
    Keys(kPrintJobKeys);
    // The smallest limit under which a run starts at all (the libraries it
    // links and the stack of its first frames must fit: a run of no key),
    // then limits above it up to where the whole run fits: every place the
    // run can find memory exhausted.
    std::ofstream(Path("no_keys.txt"), std::ios::binary) << "";
    const auto starts = [&](long kib) {
        const std::string run = Velunis("--headless --keys " + Quote(Path("no_keys.txt")));
        return Bash("ulimit -v " + std::to_string(kib) + "; " + run).status == 0;
    };
    long low = 1000;
    long high = 400000;
    ASSERT_TRUE(starts(high));
    while (high - low > 50) {
        const long middle = (low + high) / 2;
        (starts(middle) ? high : low) = middle;
    }
    const std::string args = "--pdf jobs.pdf --screenshot shot.png --state state.json --screen-text screen.txt";
    int stopped = 0;
    bool whole_run = false;
    for (long kib = high; kib < high + 30000 && !whole_run; kib += 150) {
        for (const char* name : {"jobs.pdf", "shot.png", "state.json", "screen.txt"}) fs::remove(Path(name));
        const Outcome o = Bash("ulimit -v " + std::to_string(kib) + "; " + Headless(args));
        if (o.status == 127 && !starts(kib)) continue;  // the loader's own failure, before the program
        EXPECT_EQ(o.signal, 0) << kib << " KiB: " << o.errors;
        EXPECT_TRUE(o.status == 0 || o.status == 2 || o.status == 3) << kib << " KiB: " << o.status << " " << o.errors;
        if (o.status == 3) {
            ++stopped;
            EXPECT_EQ(o.errors.substr(0, 40), "velunis: the run stopped: out of memory\n") << kib << " KiB";
        }
        // Each output is written or named; the PDF once a job has ended.
        std::vector<std::string> outputs = {"shot.png", "state.json", "screen.txt"};
        if (o.status != 3) outputs.push_back("jobs.pdf");
        for (const std::string& name : outputs) {
            EXPECT_TRUE(fs::exists(Path(name)) || o.errors.find("velunis: " + name + ": ") != std::string::npos)
                << kib << " KiB: " << name << "\n"
                << o.errors;
        }
        whole_run = o.status == 0;
    }
    EXPECT_TRUE(whole_run);
    EXPECT_GT(stopped, 0);
}

TEST_F(HostileEnvironmentTest, PrinterOnStandardOutputAndAPdfItsFailureCutShort) {
    Keys(kPrintJobKeys);
    const Outcome o = Bash(Headless("--printer - > printed.prn"));
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_NE(ReadAll(Path("printed.prn")).find("Arrels:"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("-")));

    // The printer fails before the job sends a byte: the PDF has nothing to
    // show, and says so beside the printer's message.
    const Outcome failed = Bash(Headless("--printer missing/printer.prn --pdf jobs.pdf --state state.json"));
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.errors.find("velunis: missing/printer.prn: No such file or directory\n"), std::string::npos)
        << failed.errors;
    EXPECT_NE(failed.errors.find("velunis: jobs.pdf: "), std::string::npos) << failed.errors;
    EXPECT_FALSE(ReadAll(Path("state.json")).empty());
}

TEST_F(HostileEnvironmentTest, MessagesStayOnOneLineAndNameWhatFailed) {
    Keys(kPrintJobKeys);
    const Outcome newline = Bash(Headless("--state $'no\\nsuch/state.json'"));
    EXPECT_EQ(newline.status, 2);
    EXPECT_EQ(newline.errors, "velunis: no\\nsuch/state.json: No such file or directory\n");

    // A display that nobody serves is named.
    const Outcome display =
        Bash("unset WAYLAND_DISPLAY SDL_VIDEODRIVER; DISPLAY=:93 XDG_RUNTIME_DIR=" + Quote(dir_.string()) + " " +
             Velunis(""));
    if (display.errors.find("built without the window") != std::string::npos) GTEST_SKIP() << "no window";
    EXPECT_EQ(display.status, 1);
    EXPECT_NE(display.errors.find("velunis: cannot open the window on DISPLAY=:93: "), std::string::npos)
        << display.errors;
}

}  // namespace
}  // namespace velunis
