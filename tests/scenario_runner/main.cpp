// SPDX-License-Identifier: GPL-2.0-or-later
// scenario_runner BINARY STEM OUT: runs one scenario (STEM.keys and
// STEM.expect) through the program as a user would run it, with the dumps
// in OUT; prints what does not hold and exits with 1 then.
#include <cstdio>

#include "scenario.h"

int main(int argc, char** argv) {
    using namespace velunis::scenario;
    if (argc != 4) {
        std::fprintf(stderr, "usage: scenario_runner BINARY STEM OUT\n");
        return 2;
    }
    std::vector<std::string> errors;
    const Scenario scenario = ReadScenario(argv[2], errors);
    if (errors.empty()) errors = RunScenario(argv[1], argv[2], scenario, argv[3]);
    for (const std::string& e : errors) std::fprintf(stderr, "%s: %s\n", argv[2], e.c_str());
    return errors.empty() ? 0 : 1;
}
