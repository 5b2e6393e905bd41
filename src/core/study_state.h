// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <string>

#include "core/sample_store.h"

namespace velunis {

// What the study menu and the studies own: the slots of the functions drawn,
// the result tables by plot column, the error bounds of the last study.
struct StudyState {
    std::array<int, 6> StudySlots{};  // 1-based: the field indexes of the drawn functions
    std::string ChosenOption;         // the option of the options box, "1".."9", "A".."H"
    std::string MenuKey;              // the last key of the menu line, upper case
    float YRange = 0;                 // YUpper - YLower when the menu started
    float AntiImageY = 0;             // the y typed in the last anti-image study, for its list
    int ListReady = 0;
    float ErrorDX = 0;
    float ErrorDY = 0;
    std::array<float, kPlotColumns> ResultX{};
    std::array<float, kPlotColumns> ResultY{};
    // What the discontinuity study found at a column (0: nothing): 'L' a
    // finite limit in ResultY, 'P' a pole, 'S' a jump with its left side in
    // ResultLeft and its right side in ResultY, 'O' an oscillation.
    std::array<char, kPlotColumns> Discontinuity{};
    std::array<float, kPlotColumns> ResultLeft{};
    // The columns whose segment, from the column before, the interval study
    // drew thick (1) or left as it was (0).
    std::array<char, kPlotColumns> Thickened{};
};

}  // namespace velunis
