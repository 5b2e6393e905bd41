// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/print_screen.h"

#include <array>
#include <string>

#include "platform/escp_codes.h"

namespace velunis {
namespace {

// How each graphics mode goes on paper. The 8-pin head prints 72 dots per
// inch down the page; across, density 4 (80 dpi) puts 640 dots on the
// 8 inches of an 80-column line, one dot per pixel of the 640-wide modes.
// The 200-line modes print every pixel row twice, and CGA1 every pixel
// twice across as well, so a CGA picture comes out 8 x 5.6 inches, close
// to the 4:3 of the screen, instead of a flat strip.
struct DumpLayout {
    int16_t mode;
    uint8_t density;  // m of ESC "*"
    int dots_per_pixel_x;
    int dots_per_pixel_y;
};

constexpr std::array<DumpLayout, 4> kLayouts{{
    {kModeVga, 4, 1, 1},
    {kModeEga, 4, 1, 1},
    {kModeCga2, 4, 1, 2},
    {kModeCga1, 4, 2, 2},
}};

constexpr int kDotsPerBand = 8;
// ESC "3" 24: 24/216 inch, the height of one band of 8 dots at 1/72 inch.
constexpr char kBandSpacing = 24;

const DumpLayout* LayoutOf(int16_t mode) {
    for (const DumpLayout& layout : kLayouts) {
        if (layout.mode == mode) return &layout;
    }
    return nullptr;
}

std::string DumpBytes(const Adapter& screen, const DumpLayout& layout) {
    const int columns = screen.Width() * layout.dots_per_pixel_x;
    const int dot_rows = screen.Height() * layout.dots_per_pixel_y;
    const int bands = (dot_rows + kDotsPerBand - 1) / kDotsPerBand;

    std::string out{escp::kEsc, escp::kSpacing216, kBandSpacing};
    out.reserve(out.size() + static_cast<size_t>(bands) * static_cast<size_t>(columns + 7));
    for (int band = 0; band < bands; ++band) {
        out += {escp::kEsc, escp::kBitImage, static_cast<char>(layout.density), static_cast<char>(columns & 0xFF),
                static_cast<char>(columns >> 8)};
        for (int column = 0; column < columns; ++column) {
            const int x = column / layout.dots_per_pixel_x;
            unsigned bits = 0;
            for (int dot = 0; dot < kDotsPerBand; ++dot) {
                const int y = (band * kDotsPerBand + dot) / layout.dots_per_pixel_y;
                // Bit 7 is the top pin.
                if (y < screen.Height() && screen.Pixel(x, y) != 0) bits |= 0x80u >> dot;
            }
            out += static_cast<char>(bits);
        }
        out += {escp::kCarriageReturn, escp::kLineFeed};
    }
    out += {escp::kEsc, escp::kSpacingSixth};
    return out;
}

}  // namespace

void PrintScreenEscP(Platform& io) {
    const Adapter& screen = io.Screen();
    if (!screen.Graphics()) return;
    const DumpLayout* layout = LayoutOf(screen.mode);
    if (layout == nullptr) return;
    if (!io.PrinterPort().Send(DumpBytes(screen, *layout))) {
        io.Faults().HandleFault();
        return;
    }
    io.PrinterPort().column = 1;
}

}  // namespace velunis
