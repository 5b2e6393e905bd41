// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/screen_modes.h"

namespace velunis {

// The emulated display adapter: the screen held in memory, shared by the
// window and the headless front-end. It knows nothing of keys or time.
// Positions here are 0-based; the Platform converts from rows and columns
// counted from 1.

struct TextCell {
    uint8_t ch = ' ';
    uint8_t fg = 7;  // 0..31, 16..31 blink
    uint8_t bg = 0;  // 0..15: the paper colours of the title screens include dark grey
    bool operator==(const TextCell&) const = default;
};

using TextPage = std::array<TextCell, kTextCols * kTextRowsFixed>;

struct Adapter {
    AdapterKind kind = AdapterKind::Vga;
    int16_t mode = kTextMode;
    const ModeInfo* info = FindMode(kTextMode);
    std::array<TextPage, kTextPages> pages{};  // text mode; page 0 is shown
    std::vector<uint8_t> pixels;               // graphics modes: palette index per pixel
    uint8_t cga1_background = 0;               // colour shown for index 0 in CGA1 (a text-mode colour)
    int cursor_row = 0;                        // 0-based text cursor
    int cursor_col = 0;
    uint8_t fg = 7;
    uint8_t bg = 0;
    // Graphics modes: per text cell, the glyph and ink its pixels are known
    // to show (kGlyphKnown | ink << 8 | character), or 0 when not known. A
    // glyph drawn again over itself is then skipped; everything that writes
    // pixels here forgets the cells it touches.
    std::vector<uint16_t> drawn_glyphs;
    // Bit r set: a cell of text row r has its glyph remembered (how many:
    // glyph_row_cells[r]); a pixel drawn in any other row has nothing to forget.
    uint64_t glyph_rows = 0;
    std::array<uint8_t, 64> glyph_row_cells{};
    // Graphics modes: the text row of each pixel row.
    const uint8_t* cell_row_of_y = nullptr;

    int Width() const { return info->width_px; }
    int Height() const { return info->height_px; }
    bool Graphics() const { return mode != kTextMode; }
    uint8_t& Pixel(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)];
    }
    uint8_t Pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)];
    }
};

constexpr uint16_t kGlyphKnown = 0x8000;

// Forgets what the cells under the pixels x0..x1, y0..y1 show (inclusive,
// clipped to the screen); for code that writes `pixels` itself.
void AdapterForgetGlyphsIn(Adapter& a, int x0, int y0, int x1, int y1);
// The same, told at once when no remembered glyph lies in those rows (most
// lines and points).
inline void AdapterForgetGlyphs(Adapter& a, int x0, int y0, int x1, int y1) {
    if (a.glyph_rows == 0) return;
    const int top = std::max(std::min(y0, y1), 0);
    const int bottom = std::min(std::max(y0, y1), a.Height() - 1);
    if (top > bottom) return;
    const int first = a.cell_row_of_y[static_cast<size_t>(top)];
    const int last = a.cell_row_of_y[static_cast<size_t>(bottom)];
    if ((a.glyph_rows >> first & (~uint64_t{0} >> (63 - (last - first)))) == 0) return;
    AdapterForgetGlyphsIn(a, x0, y0, x1, y1);
}

// Switches mode, clears it, homes the cursor (no adapter check here).
void AdapterSetMode(Adapter& a, int16_t mode);
// Clears the shown page (text) or all pixels (graphics) to the background.
void AdapterClear(Adapter& a);
// Writes CP437 bytes at the cursor in the current colours, wrapping at the
// last column and scrolling at the last row; newline moves to the next row.
void AdapterWrite(Adapter& a, const uint8_t* bytes, std::size_t n, bool newline);
// Draws one glyph into a graphics cell (0-based row/col) in fg on colour 0.
void AdapterDrawGlyph(Adapter& a, int row, int col, uint8_t ch, uint8_t fg);
// Character shown in a cell (0-based): text cell byte, or in a graphics mode
// the glyph matched from the pixels: -1 when the cell shows no glyph.
int AdapterReadChar(const Adapter& a, int row, int col);
// Pixel value a drawing colour index gives in the current mode.
inline uint8_t AdapterMapColour(const Adapter& a, int colour) {
    switch (a.mode) {
        case kModeCga2: return colour != 0 ? 1 : 0;
        case kModeCga1: return colour > 3 ? 3 : static_cast<uint8_t>(colour & 3);
        default: return static_cast<uint8_t>(colour & 15);
    }
}
// A pixel a line drew over and what it showed.
struct DrawnPixel {
    uint32_t at;
    uint8_t shown;
};

// The pixels of a rectangle (inclusive) that a line draws over, in drawing
// order, written from `next` on (room for one a step of the line's longer
// axis inside the rectangle); only in the rows that `copied_in` does not mark
// with `number` (Platform::KeepRect copies those whole).
struct LineJournal {
    int x0 = 0;
    int y0 = 0;
    int x1 = -1;
    int y1 = -1;
    const uint32_t* copied_in = nullptr;
    uint32_t number = 0;
    DrawnPixel* next = nullptr;

    void Note(int x, int y, size_t at, uint8_t shown) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return;
        NoteInside(y, at, shown);
    }
    // For a pixel known to lie inside the rectangle.
    void NoteInside(int y, size_t at, uint8_t shown) {
        if (copied_in[y - y0] == number) return;
        *next++ = DrawnPixel{static_cast<uint32_t>(at), shown};
    }
};
void AdapterLine(Adapter& a, int x1, int y1, int x2, int y2, int colour, LineJournal* journal = nullptr);
// A pixel written with the value it holds changes no cell, so the glyph
// known there stays known (the drawing loop puts back the axis under every
// column's mark, mostly over the axis itself).
inline void AdapterPoint(Adapter& a, int x, int y, int colour) {
    if (!a.Graphics() || x < 0 || y < 0 || x >= a.Width() || y >= a.Height()) return;
    uint8_t& pixel = a.Pixel(x, y);
    const uint8_t value = AdapterMapColour(a, colour);
    if (pixel == value) return;
    pixel = value;
    AdapterForgetGlyphs(a, x, y, x, y);
}

// The screen as the user sees it, as 0xRRGGBB pixels: text mode 640x400,
// graphics modes at their own size. `blink_visible` chooses the phase of
// blinking text.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
RgbImage AdapterRender(const Adapter& a, bool blink_visible);
// The same for the pixels x0 <= x < x1, y0 <= y < y1 only (in text mode the
// whole cells they touch), into an image of the screen's size.
void AdapterRenderRect(const Adapter& a, bool blink_visible, int x0, int y0, int x1, int y1, RgbImage& img);

// The 16 standard PC colours as 0xRRGGBB.
uint32_t PcColour(int index);

}  // namespace velunis
