// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace velunis {

// Mode numbers as the program stores them in ScreenMode.
constexpr int16_t kTextMode = 0;
constexpr int16_t kModeCga1 = 1;
constexpr int16_t kModeCga2 = 2;
constexpr int16_t kModeEga = 9;
constexpr int16_t kModeVga = 12;

constexpr int kTextCols = 80;
constexpr int kTextRowsFixed = 25;
constexpr int kTextPages = 4;

struct ModeInfo {
    int16_t mode;
    int width_px;  // 0 for the text mode
    int height_px;
    int cols;  // text grid
    int rows;
    int cell_w;
    int cell_h;
    int colours;  // palette size of the mode
    bool planar;  // 4-bit planar layout in saved rectangles
};

// The text cell of a pixel (x, y >= 0). The divisions are by constants for
// the modes' cell sizes, which compile to multiplications: every plotted
// point asks.
inline int CellRow(const ModeInfo& m, int y) {
    switch (m.cell_h) {
        case 8: return y / 8;
        case 14: return y / 14;
        case 16: return y / 16;
        default: return y / m.cell_h;
    }
}
inline int CellColumn(const ModeInfo& m, int x) { return m.cell_w == 8 ? x / 8 : x / m.cell_w; }

// Table of the five modes; Mode() fails for an unknown number (returns nullptr).
const ModeInfo* FindMode(int16_t mode);

// Which graphics modes an emulated adapter offers.
enum class AdapterKind { Vga, Ega, Cga, None };
bool AdapterHasMode(AdapterKind kind, int16_t mode);

}  // namespace velunis
