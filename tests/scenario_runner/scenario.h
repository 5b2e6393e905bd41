// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A scenario: a key script NAME.keys and the expectations NAME.expect
// beside it, one a line ('#' starts a comment line):
//   args ARGS...          command-line words (options and tail)
//   exit N                the exit status (default 0)
//   screen ROW COL TEXT   TEXT stands at ROW, COL of the screen text
//   contains TEXT         TEXT stands somewhere on the screen
//   state KEY VALUE       the state dump's KEY equals the JSON VALUE
//   pixel X Y RRGGBB      the screenshot's pixel colour
#include <filesystem>
#include <string>
#include <vector>

namespace velunis::scenario {

struct Expectation {
    std::string line;   // as written, for messages
    std::string kind;   // screen, contains, state, pixel
    int a = 0;          // screen: row; pixel: x
    int b = 0;          // screen: column; pixel: y
    std::string text;   // screen, contains: the text; state: the key; pixel: the colour
    std::string value;  // state: the JSON value
};

struct Scenario {
    std::string args;
    int exit = 0;
    bool checks_exit = false;
    std::vector<Expectation> expectations;
};

// Reads NAME.expect beside NAME.keys. A missing file, an unknown directive,
// a directive without what it checks, or a file that checks nothing is an
// error: `errors` says which, with the line number.
Scenario ReadScenario(const std::filesystem::path& stem, std::vector<std::string>& errors);

// Runs `binary` headless on NAME.keys with its dumps in `out` and returns
// every expectation that does not hold.
std::vector<std::string> RunScenario(const std::string& binary, const std::filesystem::path& stem,
                                     const Scenario& scenario, const std::filesystem::path& out);

}  // namespace velunis::scenario
