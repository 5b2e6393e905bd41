// SPDX-License-Identifier: GPL-2.0-or-later
// Formulas that overflow, divide by zero, take logarithms of negatives or
// raise 0 and negatives to powers, through every study, in every profile
// and with the switches: each run must end by itself, and neither the state
// dump (samples, result tables, bounds, origin) nor the screen nor the
// printed list may hold a number that is not finite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_run.h"

namespace velunis {
namespace {

struct Config {
    const char* name;
    std::vector<std::string> args;
};

const char* const kFormulas[] = {
    "ALO(38)*X*X", "1/(X-X)", "LN(-1-X*X)", "LN(X)", "0^X", "X^X", "EXP(EXP(EXP(X)))", "1/X", "TAN(X)*ALO(37)",
};

// The one-function studies with what they ask for, ending at the print
// menu (I prints the list), plus the two-function ones.
const char* const kStudies[] = {
    "O1.5{Enter}{Right}{Left}C", "O21{Enter}CCCCCCCCCCCCI", "O3CCCCCCCCCCCCI", "O4CCCCCCCCCCCCI", "O5CCCCCCCCCCCCI",
    "O6CCCCCCCCCCCCI", "O7CCCCCCCCCCCCI", "O8.5{Enter}{Right}{Left}C", "O9-1{Enter}2{Enter}I", "OA-1{Enter}2{Enter}I",
    "OBCCCCCCCCI", "OCCCCCCCCCI", "ODCCCCCCCCI", "OECCCCCCCCI", "OFC", "OGC", "OH0{Enter}C",
};
const char* const kTwoFunctionStudies[] = {"TCCCCCCCCCCCCI", "R-1{Enter}2{Enter}I"};

// The path of the first value in the dump that is not a finite number
// (the dump writes null for one), or "".
std::string FirstNonFinite(const nlohmann::json& j, const std::string& path) {
    if (j.is_null()) return path;
    if (j.is_number_float() && !std::isfinite(j.get<double>())) return path;
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string found = FirstNonFinite(j[i], path + "[" + std::to_string(i) + "]");
            if (!found.empty()) return found;
        }
    }
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            const std::string found = FirstNonFinite(value, path + "." + key);
            if (!found.empty()) return found;
        }
    }
    return "";
}

bool ShowsNonFinite(const std::string& text) {
    for (const char* word : {"INF", "NAN"}) {
        if (text.find(word) != std::string::npos) return true;
    }
    return false;
}

class DegenerateFormulas : public ::testing::TestWithParam<Config> {};

void Check(const Config& config, const std::string& keys) {
    auto run = testing::RunScript(keys, config.args);
    const std::string label = std::string(config.name) + " " + keys;
    EXPECT_EQ(run.frontend->KeysLeft(), 0u) << label;   // the program read every key and waits for more
    EXPECT_EQ(FirstNonFinite(run.State(), ""), "") << label;
    std::string screen;
    for (const std::string& row : run.Rows()) screen += row + "\n";
    EXPECT_FALSE(ShowsNonFinite(screen)) << label << "\n" << screen;
    EXPECT_FALSE(ShowsNonFinite(run.platform->PrinterPort().Sent())) << label;
}

TEST_P(DegenerateFormulas, EveryStudyEndsWithFiniteNumbersOnly) {
    const Config& config = GetParam();
    for (const char* f : kFormulas) {
        for (const char* study : kStudies) Check(config, std::string("A") + f + "{Enter}" + study);
        for (const char* study : kTwoFunctionStudies) Check(config, std::string("A") + f + "{Down}X{Enter}" + study);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, DegenerateFormulas,
                         ::testing::Values(Config{"VGA", {}}, Config{"EGA", {"E"}}, Config{"CGA1", {"C"}},
                                           Config{"CGA2", {"2"}}, Config{"M", {"M"}}, Config{"N", {"N", "C"}},
                                           Config{"R", {"R"}}, Config{"LowMemory", {"--low-memory"}}),
                         [](const ::testing::TestParamInfo<Config>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace velunis
