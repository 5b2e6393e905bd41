// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screen_modes.h"

#include <array>

namespace velunis {

namespace {
// Keeps the geometry of the screen modes in one constant table and tells which of them an emulated
// adapter offers. FindMode returns pointers into this table, so they stay valid for the whole run;
// AdapterHasMode decides from the mode number alone.
constexpr std::array<ModeInfo, 5> kModes{{
    {kTextMode, 640, 400, 80, 25, 8, 16, 16, false},
    {kModeCga1, 320, 200, 40, 25, 8, 8, 4, false},
    {kModeCga2, 640, 200, 80, 25, 8, 8, 2, false},
    {kModeEga, 640, 350, 80, 25, 8, 14, 16, true},
    {kModeVga, 640, 480, 80, 30, 8, 16, 16, true},
}};
}  // namespace

const ModeInfo* FindMode(int16_t mode) {
    for (const ModeInfo& m : kModes) {
        if (m.mode == mode) return &m;
    }
    return nullptr;
}

bool AdapterHasMode(AdapterKind kind, int16_t mode) {
    // Answered before the switch, so even AdapterKind::None has the text mode.
    if (mode == kTextMode) return true;
    switch (kind) {
        case AdapterKind::Vga: return mode == kModeVga || mode == kModeEga || mode == kModeCga1 || mode == kModeCga2;
        case AdapterKind::Ega: return mode == kModeEga || mode == kModeCga1 || mode == kModeCga2;
        case AdapterKind::Cga: return mode == kModeCga1 || mode == kModeCga2;
        case AdapterKind::None: return false;
    }
    return false;
}

}  // namespace velunis
