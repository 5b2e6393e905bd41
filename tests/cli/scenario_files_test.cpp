// SPDX-License-Identifier: GPL-2.0-or-later
// The key scripts of tests/scenarios run through the velunis binary as a
// user would run it, each checked against the expectations beside it:
//   args ARGS...          command-line words (options and tail)
//   exit N                the exit status (default 0)
//   screen ROW COL TEXT   TEXT stands at ROW, COL of the screen text
//   contains TEXT         TEXT stands somewhere on the screen
//   state KEY VALUE       the state dump's KEY equals the JSON VALUE
//   pixel X Y RRGGBB      the screenshot's pixel colour
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "platform/headless/png_writer.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

// The UTF-8 text of `length` characters from 1-based column `col`.
std::string Cells(const std::string& line, int col, int length) {
    size_t start = 0;
    int c = 1;
    while (start < line.size() && c < col) {
        ++start;
        while (start < line.size() && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) ++start;
        ++c;
    }
    size_t end = start;
    for (int n = 0; n < length && end < line.size(); ++n) {
        ++end;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    }
    return line.substr(start, end - start);
}

int Utf8Length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::string Quote(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class ScenarioFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioFileTest, MatchesItsExpectations) {
    const fs::path dir = fs::path(VELUNIS_SOURCE_DIR) / "tests" / "scenarios";
    const std::string name = GetParam();
    const fs::path out = fs::temp_directory_path() / ("velunis-scenario-" + name + "-" + std::to_string(getpid()));
    fs::create_directories(out);
    std::vector<std::string> expectations = Lines(ReadAll(dir / (name + ".expect")));

    std::string args;
    int expected_exit = 0;
    for (const std::string& line : expectations) {
        if (line.rfind("args ", 0) == 0) args = line.substr(5);
        if (line.rfind("exit ", 0) == 0) expected_exit = std::stoi(line.substr(5));
    }
    const std::string command = Quote(VELUNIS_BINARY) + " --headless --keys " + Quote((dir / (name + ".keys")).string()) +
                                " --screen-text " + Quote((out / "screen.txt").string()) + " --screenshot " +
                                Quote((out / "screen.png").string()) + " --state " + Quote((out / "state.json").string()) +
                                " " + args + " > " + Quote((out / "stderr.txt").string()) + " 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), expected_exit) << ReadAll(out / "stderr.txt");

    const std::vector<std::string> screen = Lines(ReadAll(out / "screen.txt"));
    const std::string all_screen = ReadAll(out / "screen.txt");
    const nlohmann::json state = nlohmann::json::parse(ReadAll(out / "state.json"));
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    const bool have_png = ReadPng((out / "screen.png").string(), width, height, pixels);

    for (const std::string& line : expectations) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "screen") {
            int row = 0, col = 0;
            words >> row >> col;
            std::string text;
            std::getline(words, text);
            if (!text.empty() && text[0] == ' ') text.erase(0, 1);
            ASSERT_GE(static_cast<int>(screen.size()), row) << line;
            EXPECT_EQ(Cells(screen[static_cast<size_t>(row - 1)], col, Utf8Length(text)), text) << name << ": " << line;
        } else if (kind == "contains") {
            std::string text;
            std::getline(words, text);
            text.erase(0, 1);
            EXPECT_NE(all_screen.find(text), std::string::npos) << name << ": " << line;
        } else if (kind == "state") {
            std::string key, value;
            words >> key;
            std::getline(words, value);
            EXPECT_EQ(state[key], nlohmann::json::parse(value)) << name << ": " << line;
        } else if (kind == "pixel") {
            int x = 0, y = 0;
            std::string hex;
            words >> x >> y >> hex;
            ASSERT_TRUE(have_png);
            EXPECT_EQ(pixels[static_cast<size_t>(y * width + x)], std::stoul(hex, nullptr, 16)) << name << ": " << line;
        }
    }
    fs::remove_all(out);
}

std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(VELUNIS_SOURCE_DIR) / "tests" / "scenarios")) {
        if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioFileTest, ::testing::ValuesIn(ScenarioNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Bad command lines and key scripts are refused before the program starts.
TEST(CommandLineTest, BadInputIsReportedWithItsPositionAndStatusTwo) {
    const fs::path out = fs::temp_directory_path() / ("velunis-cli-" + std::to_string(getpid()));
    fs::create_directories(out);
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
                          // Options of a run without a window, given to the window.
                          Case{"--keys k.txt", "argument 1: --keys is for a run without a window: add --headless"},
                          Case{"E --screen-text s.txt", "argument 2: --screen-text is for a run without a window"},
                          Case{"--screenshot s.png --state s.json", "argument 1: --screenshot is for a run"},
                          Case{"--state s.json 1", "--state is for a run without a window"},
                          // A word with a '-' is an option, never part of the tail.
                          Case{"--headless -headless", "argument 2: unknown option -headless (did you mean --headless?)"},
                          Case{"--headless --screnshot x.png", "unknown option --screnshot (did you mean --screenshot?)"},
                          Case{"--headless -E", "unknown option -E (the letters of the tail go without '-')"}}) {
        const std::string command = Quote(VELUNIS_BINARY) + " " + c.args + " > " + Quote((out / "err.txt").string()) + " 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.args;
        EXPECT_NE(ReadAll(out / "err.txt").find(c.message), std::string::npos) << c.args << ": " << ReadAll(out / "err.txt");
    }
    fs::remove_all(out);
}

// Runs the binary with `args` and the environment changes in `env`
// (an env(1) prefix); the exit status and the output of both streams.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};
Outcome RunBinary(const std::string& env, const std::string& args) {
    const fs::path out = fs::temp_directory_path() / ("velunis-cli-run-" + std::to_string(getpid()));
    fs::create_directories(out);
    const std::string command = "env " + env + " " + Quote(VELUNIS_BINARY) + " " + args + " > " +
                                Quote((out / "out.txt").string()) + " 2> " + Quote((out / "err.txt").string()) +
                                " < /dev/null";
    const int status = std::system(command.c_str());
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out / "out.txt"), ReadAll(out / "err.txt")};
    fs::remove_all(out);
    return o;
}

TEST(CommandLineTest, ShortAndLongHelpPrintTheUsageInTheLocalesLanguage) {
    for (const std::string option : {"-h", "--help"}) {
        const Outcome catalan = RunBinary("LC_ALL=C.UTF-8", option);
        EXPECT_EQ(catalan.status, 0) << option;
        EXPECT_EQ(catalan.out, UsageText(false)) << option;
        const Outcome english = RunBinary("LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8", option);
        EXPECT_EQ(english.status, 0) << option;
        EXPECT_EQ(english.out, UsageText(true)) << option;
    }
}

// Without a display the window cannot open: the user is told why and what
// to type instead, with status 1, before any SDL message.
TEST(CommandLineTest, NoDisplayExplainsAndShowsTheHeadlessCommandLine) {
    const Outcome o = RunBinary("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "E");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("no display found"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("DISPLAY"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Wayland"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("velunis --headless --keys"), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 4) << o.err;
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
