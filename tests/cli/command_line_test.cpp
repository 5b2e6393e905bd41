// SPDX-License-Identifier: GPL-2.0-or-later
// The velunis and velunis-headless binaries run with command lines a user
// could type: errors, help, and a machine without a display. Both answer
// alike: velunis-headless hands what it cannot run to velunis.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "support/files.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;

using ::velunis::testing::ReadAll;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

using ::velunis::testing::Quote;
using ::velunis::testing::TempFolder;

constexpr const char* kPrograms[] = {VELUNIS_BINARY, VELUNIS_HEADLESS_BINARY};

// Bad command lines and key scripts are refused before the program starts.
TEST(CommandLineTest, BadInputIsReportedWithItsPositionAndStatusTwo) {
    const TempFolder out("cli");
    std::ofstream(out / "bad.keys") << "ab\nc{Bogus}";
    struct Case {
        std::string args;
        std::string message;
    };
    for (const Case& c : {Case{"--bogus", "argument 1: unknown option --bogus"},
                          Case{"--adapter hercules", "unknown adapter 'hercules'"},
                          Case{"--headless --keys " + (out / "missing.keys").string(), "cannot read the key script"},
                          Case{"--headless --keys " + (out / "bad.keys").string(), "bad.keys:2:2: unknown key name {Bogus}"},
                          Case{"--pace -3", "bad pace"},
                          Case{"--renderer vulkan", "argument 2: unknown renderer 'vulkan'"},
                          // Options of a run without a window, given to the window.
                          Case{"--keys k.txt", "argument 1: --keys is for a run without a window: add --headless"},
                          Case{"E --screen-text s.txt", "argument 2: --screen-text is for a run without a window"},
                          Case{"--screenshot s.png --state s.json", "argument 1: --screenshot is for a run"},
                          Case{"--state s.json 1", "--state is for a run without a window"},
                          // A word with a '-' is an option, never part of the tail.
                          Case{"--headless -headless", "argument 2: unknown option -headless (did you mean --headless?)"},
                          Case{"--headless --screnshot x.png", "unknown option --screnshot (did you mean --screenshot?)"},
                          Case{"--headless -E", "unknown option -E (the letters of the tail go without '-')"}}) {
        for (const std::string program : kPrograms) {
            const std::string command = Quote(program) + " " + c.args + " > " + Quote((out / "err.txt").string()) + " 2>&1";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 2) << program << " " << c.args;
            EXPECT_NE(ReadAll(out / "err.txt").find(c.message), std::string::npos)
                << program << " " << c.args << ": " << ReadAll(out / "err.txt");
        }
    }
}

// Runs the binary with `args` and the environment changes in `env`
// (an env(1) prefix); the exit status and the output of both streams.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};
Outcome RunBinary(const std::string& env, const std::string& args, const std::string& program) {
    const TempFolder out("cli-run");
    const std::string command = "env " + env + " " + Quote(program) + " " + args + " > " +
                                Quote((out / "out.txt").string()) + " 2> " + Quote((out / "err.txt").string()) +
                                " < /dev/null";
    const int status = std::system(command.c_str());
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out / "out.txt"), ReadAll(out / "err.txt")};
    return o;
}

TEST(CommandLineTest, ShortAndLongHelpPrintTheUsageInTheLocalesLanguage) {
    for (const std::string program : kPrograms) {
        for (const std::string option : {"-h", "--help"}) {
            const Outcome catalan = RunBinary("LC_ALL=C.UTF-8", option, program);
            EXPECT_EQ(catalan.status, 0) << program << " " << option;
            EXPECT_EQ(catalan.out, UsageText(false)) << program << " " << option;
            const Outcome english = RunBinary("LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8", option, program);
            EXPECT_EQ(english.status, 0) << program << " " << option;
            EXPECT_EQ(english.out, UsageText(true)) << program << " " << option;
        }
    }
}

// Without a display the window cannot open: the user is told why and what
// to type instead, with status 1, before any SDL message.
TEST(CommandLineTest, NoDisplayExplainsAndShowsTheHeadlessCommandLine) {
    for (const std::string program : kPrograms) {
        const Outcome o = RunBinary("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "E", program);
        EXPECT_EQ(o.status, 1) << program;
        EXPECT_NE(o.err.find("no display found"), std::string::npos) << program << ": " << o.err;
        EXPECT_NE(o.err.find("DISPLAY"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Wayland"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("velunis --headless --keys"), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 4) << program << ": " << o.err;
    }
}

// velunis-headless alone in a folder: what it runs itself still runs, and a
// run it hands to velunis says that it cannot start it.
TEST(CommandLineTest, HeadlessWithoutVelunisBesideItRunsAloneAndNamesWhatIsMissing) {
    const TempFolder alone("cli-alone");
    const fs::path program = alone / "velunis-headless";
    fs::copy_file(VELUNIS_HEADLESS_BINARY, program);
    std::ofstream(alone / "keys.txt") << "A";
    const std::string keys = Quote((alone / "keys.txt").string());
    const Outcome own = RunBinary("", "--headless --keys " + keys, program.string());
    EXPECT_EQ(own.status, 0) << own.err;
    const Outcome handed = RunBinary("", "--headless --keys " + keys + " --pdf " + Quote((alone / "j.pdf").string()),
                                     program.string());
    EXPECT_EQ(handed.status, 127);
    EXPECT_EQ(handed.err,
              "velunis: cannot start " + (fs::canonical(alone.path()) / "velunis").string() + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(alone / "j.pdf"));
}

// Every line of the usage text, option and words, stands in the manual
// page of the same language (roff's "\-" read as "-").
TEST(CommandLineTest, UsageKeepsToTheWordsOfTheManualPages) {
    for (const auto& [english, page] : {std::pair{false, "velunis.1"}, std::pair{true, "velunis.en.1"}}) {
        std::string roff = ReadAll(fs::path(VELUNIS_SOURCE_DIR) / "data" / page);
        for (size_t at = roff.find("\\-"); at != std::string::npos; at = roff.find("\\-", at)) roff.erase(at, 1);
        std::vector<std::string> lines = Lines(UsageText(english));
        ASSERT_GT(lines.size(), 10u);
        for (size_t i = 1; i < lines.size(); ++i) {
            // "  --keys FILE           key script (...)": the words after the column gap.
            const size_t gap = lines[i].find("  ", 2);
            ASSERT_NE(gap, std::string::npos) << lines[i];
            const std::string words = lines[i].substr(lines[i].find_first_not_of(' ', gap));
            const std::string option = lines[i].substr(2, lines[i].find_first_of(" ,", 2) - 2);
            EXPECT_NE(roff.find(words), std::string::npos) << page << ": " << words;
            EXPECT_NE(roff.find(option), std::string::npos) << page << ": " << option;
        }
    }
}

}  // namespace
}  // namespace velunis
