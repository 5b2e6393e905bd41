// SPDX-License-Identifier: GPL-2.0-or-later
#include "scenario.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/headless/png_writer.h"
#include "support/files.h"

namespace velunis::scenario {

namespace fs = std::filesystem;

namespace {

using ::velunis::testing::ReadAll;

// Splits at newlines and keeps empty lines, so index i is always line or row i + 1; a newline at
// the very end adds no extra entry. ReadScenario takes its line numbers from this and RunScenario
// its screen rows.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

// The UTF-8 text of `length` characters from 1-based column `col`.
std::string Cells(const std::string& line, int col, int length) {
    // Columns count characters, not bytes: each step passes one lead byte and then its 10xxxxxx
    // continuation bytes. In "é=1" column 2 is the "=", at byte offset 2.
    size_t start = 0;
    int c = 1;
    while (start < line.size() && c < col) {
        ++start;
        while (start < line.size() && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) ++start;
        ++c;
    }
    // Neither index passes the end of the line, so substr cannot throw: a column beyond the text
    // gives "", and a short line gives fewer characters than asked for.
    size_t end = start;
    for (int n = 0; n < length && end < line.size(); ++n) {
        ++end;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) ++end;
    }
    return line.substr(start, end - start);
}

int Utf8Length(const std::string& s) {
    int n = 0;
    // Counts the bytes that are not continuation bytes: "Menú" has 5 bytes and gives 4.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

using ::velunis::testing::Quote;

// The rest of the line after the words read so far, without its first blank.
std::string Rest(std::istringstream& words) {
    std::string text;
    std::getline(words, text);
    // Only one blank goes, the separator; further ones belong to the text. "screen 3 5" followed
    // by two blanks and X expects " X" at column 5.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return text;
}

// One directive; false when it lacks what it checks.
bool ReadDirective(const std::string& kind, std::istringstream& words, Scenario& s, Expectation& e) {
    if (kind == "args") {
        // Stored in the scenario itself, so a later args line replaces an earlier one.
        s.args = Rest(words);
        return !s.args.empty();
    }
    if (kind == "exit") {
        // The flag lets a file whose only directive is exit count as checking something; without a
        // readable number it stays false and the directive is refused.
        s.checks_exit = static_cast<bool>(words >> s.exit);
        return s.checks_exit;
    }
    if (kind == "screen") {
        if (!(words >> e.a >> e.b)) return false;
        e.text = Rest(words);
        return e.a >= 1 && e.b >= 1 && !e.text.empty();
    }
    if (kind == "contains") {
        e.text = Rest(words);
        return !e.text.empty();
    }
    if (kind == "state") {
        words >> e.text;
        e.value = Rest(words);
        // accept() tests the syntax here, so RunScenario can parse the same text again without an
        // exception. A key without a value fails too, as empty text is not JSON.
        return !e.text.empty() && nlohmann::json::accept(e.value);
    }
    // pixel
    if (!(words >> e.a >> e.b >> e.text)) return false;
    // Coordinates start at 0, unlike the rows and columns of screen. Exactly six hex digits means
    // the later stoul cannot fail.
    return e.a >= 0 && e.b >= 0 && e.text.size() == 6 &&
           e.text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}  // namespace

Scenario ReadScenario(const fs::path& stem, std::vector<std::string>& errors) {
    Scenario s;
    // concat appends to the name as it stands: a stem "a.b" gives "a.b.keys", where
    // replace_extension would drop the ".b".
    const fs::path keys = fs::path(stem).concat(".keys");
    const fs::path expect = fs::path(stem).concat(".expect");
    if (!fs::exists(keys)) errors.push_back(keys.filename().string() + " is missing");
    if (!fs::exists(expect)) {
        errors.push_back(expect.filename().string() + " is missing");
        return s;
    }
    const std::vector<std::string> lines = Lines(ReadAll(expect));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = expect.filename().string() + ":" + std::to_string(i + 1) + ": ";
        std::istringstream words(line);
        std::string kind;
        // A blank line yields no word and is skipped; the order of the tests also guarantees that
        // kind[0] exists.
        if (!(words >> kind) || kind[0] == '#') continue;
        static const std::vector<std::string> kKinds{"args", "exit", "screen", "contains", "state", "pixel"};
        // Must come before ReadDirective, which treats whatever it does not recognise as a pixel
        // directive.
        if (std::find(kKinds.begin(), kKinds.end(), kind) == kKinds.end()) {
            errors.push_back(where + "unknown directive '" + kind + "'");
            continue;
        }
        Expectation e;
        e.line = line;
        e.kind = kind;
        if (!ReadDirective(kind, words, s, e)) {
            errors.push_back(where + "'" + kind + "' without what it checks");
            continue;
        }
        // args and exit already sit in the scenario; the list holds only the kinds that
        // RunScenario's loop compares.
        if (kind != "args" && kind != "exit") s.expectations.push_back(e);
    }
    // Reported only when nothing else is wrong, so a file whose one directive is malformed gets
    // just that error. A file with args alone ends up here.
    if (errors.empty() && s.expectations.empty() && !s.checks_exit) {
        errors.push_back(expect.filename().string() + ": checks nothing");
    }
    return s;
}

std::vector<std::string> RunScenario(const std::string& binary, const fs::path& stem, const Scenario& s,
                                     const fs::path& out) {
    std::vector<std::string> failures;
    // The directory has to exist before the shell opens stderr.txt in it.
    fs::create_directories(out);
    // s.args goes in unquoted so that the shell splits it into words. Standard output is
    // redirected first and 2>&1 then follows it into the same file; input from /dev/null ends at
    // once.
    const std::string command = Quote(binary) + " --headless --keys " + Quote(fs::path(stem).concat(".keys").string()) +
                                " --screen-text " + Quote((out / "screen.txt").string()) + " --screenshot " +
                                Quote((out / "screen.png").string()) + " --state " +
                                Quote((out / "state.json").string()) + " " + s.args + " > " +
                                Quote((out / "stderr.txt").string()) + " 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code, hence the macros. Without a normal exit
    // the dumps are not compared at all.
    if (!WIFEXITED(status)) return {"the program did not exit: " + command};
    if (WEXITSTATUS(status) != s.exit) {
        failures.push_back("exit status " + std::to_string(WEXITSTATUS(status)) + ", expected " +
                           std::to_string(s.exit) + "; standard error: " + ReadAll(out / "stderr.txt"));
    }

    const std::string all_screen = ReadAll(out / "screen.txt");
    const std::vector<std::string> screen = Lines(all_screen);
    const std::string state_text = ReadAll(out / "state.json");
    // With exceptions off, a missing or broken dump becomes a discarded value, which fails each
    // state expectation instead of stopping the runner.
    const nlohmann::json state = nlohmann::json::parse(state_text, nullptr, false);
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    const bool have_png = ReadPng((out / "screen.png").string(), width, height, pixels);

    for (const Expectation& e : s.expectations) {
        if (e.kind == "screen") {
            // Cuts out as many characters as the expected text has, so what follows it in the row
            // does not matter.
            const std::string found = static_cast<int>(screen.size()) >= e.a
                                          ? Cells(screen[static_cast<size_t>(e.a - 1)], e.b, Utf8Length(e.text))
                                          : std::string("(no such row)");
            if (found != e.text) failures.push_back(e.line + ": found '" + found + "'");
        } else if (e.kind == "contains") {
            // The expected text comes from one line and holds no newline, so it can match only
            // within a single row.
            if (all_screen.find(e.text) == std::string::npos) failures.push_back(e.line + ": not on the screen");
        } else if (e.kind == "state") {
            if (state.is_discarded()) {
                // contains() guards both lookups, because operator[] on a const object needs the
                // key to exist. Numbers compare by value: 1 equals 1.0.
                failures.push_back(e.line + ": no state dump");
            } else if (!state.contains(e.text) || state[e.text] != nlohmann::json::parse(e.value)) {
                failures.push_back(e.line + ": found " + (state.contains(e.text) ? state[e.text].dump() : "nothing"));
            }
        } else if (e.kind == "pixel") {
            if (!have_png || e.a >= width || e.b >= height) {
                failures.push_back(e.line + ": no such pixel in the screenshot");
                continue;
            }
            // Pixels are stored row by row: at width 640, "pixel 340 228" reads index 228 * 640 +
            // 340 = 146260.
            const uint32_t found = pixels[static_cast<size_t>(e.b * width + e.a)];
            if (found != std::stoul(e.text, nullptr, 16)) {
                std::ostringstream hex;
                hex << std::hex << std::uppercase << found;
                failures.push_back(e.line + ": found " + hex.str());
            }
        }
    }
    // The dumps stay only when something failed. The whole directory goes otherwise, so `out` must
    // hold nothing worth keeping.
    if (failures.empty()) fs::remove_all(out);
    return failures;
}

}  // namespace velunis::scenario
