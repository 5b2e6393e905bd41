// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/display_profiles.h"

#include "platform/screen_modes.h"

namespace velunis {

// Keeps the display profiles in one table, built at the first call, and picks the starting index
// from the command tail; HandleFault uses the same indexes, so the row order must stay.
const std::array<DisplayProfile, 4>& DisplayProfiles() {
    static const std::array<DisplayProfile, 4> profiles{{
        {"VGA", kModeVga, 1, 0.8333333f, 479, 30, 67, 8, 16, 1, 14, 12, 3, 20000, 20000, 30000},
        {"EGA", kModeEga, 1, 1.1428572f, 349, 25, 67, 8, 14, 1, 14, 12, 3, 17500, 17500, 25000},
        {"CGA1", kModeCga1, 2, 2, 199, 25, 27, 8, 8, 2, 3, 2, 3, 8500, 0, 3000},
        {"CGA2", kModeCga2, 1, 2, 199, 25, 67, 8, 8, 1, 1, 1, 1, 8500, 0, 3000},
    }};
    return profiles;
}

int ChooseProfile(std::string_view command_line) {
    auto has = [&](char c) { return command_line.find(c) != std::string_view::npos; };
    // Expects capitals. The first match wins: "C2" gives 2, not 3.
    if (has('E')) return 1;
    if (has('C') || has('1')) return 2;
    if (has('2')) return 3;
    return 0;
}

}  // namespace velunis
