// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace velunis {

// The values one display profile sets; one profile is chosen at start-up.
struct DisplayProfile {
    std::string_view name;
    int16_t ScreenMode;
    float XScale;
    float YScale;
    int16_t MaxPixelRow;
    int16_t TextRows;
    int16_t PromptColumn;
    int16_t CellWidth;
    int16_t CellHeight;
    int16_t PlotStep;
    int16_t CurveColourWrap;
    int16_t MarkerColour;
    int16_t SecondColour;
    int buffer1_upper;     // image buffer 1
    int buffers234_upper;  // image buffers 2, 3, 4
    int buffer5_upper;     // the studies' work buffer
};

// In the order of the fall-back chain: VGA, EGA, CGA1, CGA2.
const std::array<DisplayProfile, 4>& DisplayProfiles();

// Index in DisplayProfiles() of the profile the command tail asks for.
int ChooseProfile(std::string_view command_line);

}  // namespace velunis
