#pragma once
#include <array>

#include "plot/sample_store.h"

namespace velunis {

// What the study menu and the studies own: the slots of the functions drawn,
// the result tables by plot column, the error bounds of the last study.
struct StudyState {
    std::array<int, 6> StudySlots{};   // 1-based: the field indexes of the drawn functions
    int ChosenOption = 0;
    int MenuKey = 0;
    int ListReady = 0;
    float ErrorDX = 0;
    float ErrorDY = 0;
    std::array<float, kPlotColumns> ResultX{};
    std::array<float, kPlotColumns> ResultY{};
};

}  // namespace velunis
