// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/adapter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/fonts.h"

namespace velunis {

namespace {

constexpr uint32_t kPcColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// CGA palette 0 (green, red, brown) for colours 1..3 of the CGA1 mode.
constexpr uint32_t kCga1Palette[4] = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};

uint8_t DefaultInk(int16_t mode) {
    switch (mode) {
        case kModeCga1: return 3;
        case kModeCga2: return 1;
        case kModeEga:
        case kModeVga: return 15;
        default: return 7;
    }
}

// A cell's remembered glyph set and cleared, with the count of its row.
void RememberGlyph(Adapter& a, int row, uint16_t& cell, uint16_t glyph) {
    if (cell == 0 && a.glyph_row_cells[static_cast<size_t>(row)]++ == 0) a.glyph_rows |= uint64_t{1} << row;
    cell = glyph;
}
void ForgetGlyph(Adapter& a, int row, uint16_t& cell) {
    if (cell == 0) return;
    cell = 0;
    if (--a.glyph_row_cells[static_cast<size_t>(row)] == 0) a.glyph_rows &= ~(uint64_t{1} << row);
}
// The text row of each pixel row of a mode's height, made once for each
// cell height.
const uint8_t* CellRowsOfPixelRows(const ModeInfo& m) {
    using Rows = std::array<uint8_t, 512>;
    static const auto build = [](int cell_h) {
        Rows rows{};
        for (size_t y = 0; y < rows.size(); ++y)
            rows[y] = static_cast<uint8_t>(std::min<size_t>(y / static_cast<size_t>(cell_h), 63));
        return rows;
    };
    static const Rows rows8 = build(8);
    static const Rows rows14 = build(14);
    static const Rows rows16 = build(16);
    return (m.cell_h == 8 ? rows8 : m.cell_h == 14 ? rows14 : rows16).data();
}

void ForgetAllGlyphs(Adapter& a) {
    std::fill(a.drawn_glyphs.begin(), a.drawn_glyphs.end(), uint16_t{0});
    a.glyph_rows = 0;
    a.glyph_row_cells.fill(0);
}

void ScrollUp(Adapter& a) {
    if (!a.Graphics()) {
        TextPage& page = a.pages[0];
        std::copy(page.begin() + kTextCols, page.end(), page.begin());
        std::fill(page.end() - kTextCols, page.end(), TextCell{' ', a.fg, a.bg});
        return;
    }
    const int row_px = a.info->cell_h;
    const int text_px = a.info->rows * row_px;
    const size_t width = static_cast<size_t>(a.Width());
    ForgetAllGlyphs(a);
    std::copy(a.pixels.begin() + static_cast<long>(width * static_cast<size_t>(row_px)),
              a.pixels.begin() + static_cast<long>(width * static_cast<size_t>(text_px)), a.pixels.begin());
    std::fill(a.pixels.begin() + static_cast<long>(width * static_cast<size_t>(text_px - row_px)),
              a.pixels.begin() + static_cast<long>(width * static_cast<size_t>(text_px)), uint8_t{0});
}

void NextLine(Adapter& a) {
    a.cursor_col = 0;
    if (a.cursor_row + 1 >= a.info->rows) {
        ScrollUp(a);
    } else {
        ++a.cursor_row;
    }
}

// Glyph bitmaps of one cell height, keyed by their rows, for reading text
// back from graphics pixels. Printable ASCII is entered first so that it
// wins over look-alike glyphs elsewhere in the code page.
const std::unordered_map<std::string, uint8_t>& GlyphIndex(int cell_h) {
    static const auto build = [](int h) {
        std::unordered_map<std::string, uint8_t> index;
        auto add = [&](int ch) {
            const uint8_t* rows = GlyphRows(h, static_cast<uint8_t>(ch));
            index.emplace(std::string(reinterpret_cast<const char*>(rows), static_cast<size_t>(h)),
                          static_cast<uint8_t>(ch));
        };
        for (int ch = 32; ch < 127; ++ch) add(ch);
        for (int ch = 127; ch < 256; ++ch) add(ch);
        for (int ch = 1; ch < 32; ++ch) add(ch);
        return index;
    };
    static const std::unordered_map<std::string, uint8_t> index8 = build(8);
    static const std::unordered_map<std::string, uint8_t> index14 = build(14);
    static const std::unordered_map<std::string, uint8_t> index16 = build(16);
    return cell_h == 8 ? index8 : cell_h == 14 ? index14 : index16;
}

// What the pattern search of AdapterReadChar gives, for each character, on
// a cell known to show it in an ink other than the paper's 0: made once for
// each cell height.
const std::array<uint8_t, 256>& KnownGlyphReading(int cell_h) {
    static const auto build = [](int h) {
        std::array<uint8_t, 256> reading{};
        const auto& index = GlyphIndex(h);
        for (int ch = 0; ch < 256; ++ch) {
            const uint8_t* rows = GlyphRows(h, static_cast<uint8_t>(ch));
            bool blank = true;
            bool full = true;
            for (int y = 0; y < h; ++y) {
                blank = blank && rows[y] == 0;
                full = full && rows[y] == 0xFF;
            }
            // One colour in the whole cell reads as a blank.
            reading[static_cast<size_t>(ch)] =
                blank || full ? ' '
                              : index.at(std::string(reinterpret_cast<const char*>(rows), static_cast<size_t>(h)));
        }
        return reading;
    };
    static const std::array<uint8_t, 256> reading8 = build(8);
    static const std::array<uint8_t, 256> reading14 = build(14);
    static const std::array<uint8_t, 256> reading16 = build(16);
    return cell_h == 8 ? reading8 : cell_h == 14 ? reading14 : reading16;
}

}  // namespace

uint32_t PcColour(int index) { return kPcColours[index & 15]; }

void AdapterForgetGlyphsIn(Adapter& a, int x0, int y0, int x1, int y1) {
    if (x0 == x1 && y0 == y1) {  // one pixel, as every plotted point
        if (x0 < 0 || y0 < 0 || x0 >= a.Width() || y0 >= a.Height()) return;
        const int row = CellRow(*a.info, y0);
        if ((a.glyph_rows >> row & 1) == 0) return;
        const int col = CellColumn(*a.info, x0);
        if (row < a.info->rows && col < a.info->cols) {
            ForgetGlyph(a, row, a.drawn_glyphs[static_cast<size_t>(row * a.info->cols + col)]);
        }
        return;
    }
    if (y0 > y1) std::swap(y0, y1);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, a.Height() - 1);
    if (y0 > y1) return;
    const int first_row = CellRow(*a.info, y0);
    const int last_row = std::min(CellRow(*a.info, y1), a.info->rows - 1);
    if (first_row > last_row) return;
    // Only the rows that may have a glyph remembered, one bit each: a
    // cursor line mostly crosses none.
    uint64_t rows = a.glyph_rows >> first_row & (~uint64_t{0} >> (63 - (last_row - first_row)));
    if (rows == 0) return;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, a.Width() - 1);
    if (x0 > x1) return;
    const int cols = a.info->cols;
    const int first_col = CellColumn(*a.info, x0);
    const int last_col = std::min(CellColumn(*a.info, x1), cols - 1);
    for (; rows != 0; rows &= rows - 1) {
        const int row = first_row + std::countr_zero(rows);
        uint16_t* cells = &a.drawn_glyphs[static_cast<size_t>(row * cols)];
        for (int col = first_col; col <= last_col; ++col) ForgetGlyph(a, row, cells[col]);
    }
}

void AdapterSetMode(Adapter& a, int16_t mode) {
    if (mode != kTextMode) {
        // Made cleared before the mode changes: memory that runs out leaves
        // the old mode whole, and AdapterClear would only clear them again.
        const ModeInfo* info = FindMode(mode);
        std::vector<uint8_t> pixels(static_cast<size_t>(info->width_px) * static_cast<size_t>(info->height_px), 0);
        std::vector<uint16_t> glyphs(static_cast<size_t>(info->rows) * static_cast<size_t>(info->cols), 0);
        a.mode = mode;
        a.info = info;
        a.fg = DefaultInk(mode);
        a.bg = 0;
        a.pixels.swap(pixels);
        a.drawn_glyphs.swap(glyphs);
        a.cell_row_of_y = CellRowsOfPixelRows(*info);
        a.glyph_rows = 0;
        a.glyph_row_cells.fill(0);
        a.cursor_row = 0;
        a.cursor_col = 0;
        return;
    }
    a.mode = mode;
    a.info = FindMode(mode);
    a.fg = DefaultInk(mode);
    a.bg = 0;
    a.pixels.clear();
    a.drawn_glyphs.clear();
    a.cell_row_of_y = nullptr;
    a.glyph_rows = 0;
    a.glyph_row_cells.fill(0);
    AdapterClear(a);
}

void AdapterClear(Adapter& a) {
    if (a.Graphics()) {
        std::fill(a.pixels.begin(), a.pixels.end(), uint8_t{0});
        ForgetAllGlyphs(a);
    } else {
        a.pages[0].fill(TextCell{' ', a.fg, static_cast<uint8_t>(a.bg & 15)});
    }
    a.cursor_row = 0;
    a.cursor_col = 0;
}

// Each glyph row of 8 bits becomes 8 pixel bytes at once: the set bits in
// the ink, the others in colour 0.
constexpr std::array<uint64_t, 256> kByteMasks = [] {
    std::array<uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        uint64_t m = 0;
        for (int x = 0; x < 8; ++x) {
            if (bits & (0x80 >> x)) m |= uint64_t{0xFF} << (8 * x);  // pixel x at byte x (little end first)
        }
        masks[static_cast<size_t>(bits)] = m;
    }
    return masks;
}();
static_assert(std::endian::native == std::endian::little, "the row masks put pixel 0 in the lowest byte");

namespace {

// The rows of one glyph, `height` of them known when compiled: the prompt
// line's changed digits are painted at every plotted column.
template <int kHeight>
void PaintGlyphRows(uint8_t* out, size_t stride, const uint8_t* rows, uint64_t ink_bytes, int height) {
    const int h = kHeight > 0 ? kHeight : height;
#pragma GCC unroll 16
    for (int y = 0; y < h; ++y, out += stride) {
        const uint64_t pixels = kByteMasks[rows[y]] & ink_bytes;
        std::memcpy(out, &pixels, 8);
    }
}

// Writes the pixels of one glyph that lies wholly on the screen, in a cell
// 8 pixels wide.
void PaintWholeGlyph(Adapter& a, int row, int col, uint8_t ch, uint8_t ink) {
    const int chh = a.info->cell_h;
    const uint8_t* rows = GlyphRows(chh, ch);
    const uint64_t ink_bytes = uint64_t{ink} * 0x0101010101010101ULL;
    const size_t stride = static_cast<size_t>(a.Width());
    uint8_t* out = a.pixels.data() + static_cast<size_t>(row * chh) * stride + static_cast<size_t>(col * 8);
    switch (chh) {
        case 8: PaintGlyphRows<8>(out, stride, rows, ink_bytes, chh); break;
        case 14: PaintGlyphRows<14>(out, stride, rows, ink_bytes, chh); break;
        case 16: PaintGlyphRows<16>(out, stride, rows, ink_bytes, chh); break;
        default: PaintGlyphRows<0>(out, stride, rows, ink_bytes, chh); break;
    }
}

// Whether the cells col .. col + n - 1 of a row lie wholly on the screen
// with their drawn glyphs remembered.
bool WholeCells(const Adapter& a, int row, int col, int n) {
    return !a.drawn_glyphs.empty() && row < a.info->rows && (row + 1) * a.info->cell_h <= a.Height() &&
           col + n <= a.info->cols && (col + n) * a.info->cell_w <= a.Width();
}

// Draws the glyphs of `chars` into the cells from `col` on, all in one row,
// skipping every cell known to show its glyph in this ink already: the
// prompt line of the graph is rewritten at every plotted column, mostly
// with the same text.
void DrawGlyphRun(Adapter& a, int row, int col, const uint8_t* chars, int n, uint8_t fg) {
    if (a.info->cell_w != 8 || !WholeCells(a, row, col, n)) {
        for (int i = 0; i < n; ++i) AdapterDrawGlyph(a, row, col + i, chars[i], fg);
        return;
    }
    const uint8_t ink = AdapterMapColour(a, fg);
    uint16_t* known = &a.drawn_glyphs[static_cast<size_t>(row * a.info->cols + col)];
    for (int i = 0; i < n; ++i) {
        const auto now = static_cast<uint16_t>(kGlyphKnown | ink << 8 | chars[i]);
        if (known[i] == now) continue;
        RememberGlyph(a, row, known[i], now);
        PaintWholeGlyph(a, row, col + i, chars[i], ink);
    }
}

}  // namespace

void AdapterDrawGlyph(Adapter& a, int row, int col, uint8_t ch, uint8_t fg) {
    const int cw = a.info->cell_w;
    const int chh = a.info->cell_h;
    const uint8_t ink = AdapterMapColour(a, fg);
    const int x0 = col * cw;
    // A cell known to show this glyph in this ink is left alone.
    const bool whole_cell = WholeCells(a, row, col, 1);
    if (whole_cell) {
        uint16_t& known = a.drawn_glyphs[static_cast<size_t>(row * a.info->cols + col)];
        const auto now = static_cast<uint16_t>(kGlyphKnown | ink << 8 | ch);
        if (known == now) return;
        RememberGlyph(a, row, known, now);
        if (cw == 8) {
            PaintWholeGlyph(a, row, col, ch, ink);
            return;
        }
    } else {
        AdapterForgetGlyphs(a, x0, row * chh, x0 + cw - 1, row * chh + chh - 1);
    }
    const uint8_t* rows = GlyphRows(chh, ch);
    const uint64_t ink_bytes = uint64_t{ink} * 0x0101010101010101ULL;
    for (int y = 0; y < chh; ++y) {
        const int py = row * chh + y;
        if (py >= a.Height()) break;
        uint8_t* out = &a.Pixel(0, py) + x0;
        if (cw == 8 && x0 + 8 <= a.Width()) {
            const uint64_t pixels = kByteMasks[rows[y]] & ink_bytes;
            std::memcpy(out, &pixels, 8);
            continue;
        }
        for (int x = 0; x < cw && x0 + x < a.Width(); ++x) out[x] = (rows[y] & (0x80 >> x)) ? ink : 0;
    }
}

void AdapterWrite(Adapter& a, const uint8_t* bytes, size_t n, bool newline) {
    if (a.Graphics()) {
        // The cursor may stand one place past the last column; the wrap
        // happens only when another character follows, so a full last row
        // written without a line end does not scroll.
        for (size_t i = 0; i < n;) {
            if (a.cursor_col >= a.info->cols) NextLine(a);
            const int run = static_cast<int>(std::min(n - i, static_cast<size_t>(a.info->cols - a.cursor_col)));
            DrawGlyphRun(a, a.cursor_row, a.cursor_col, bytes + i, run, a.fg);
            a.cursor_col += run;
            i += static_cast<size_t>(run);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            if (a.cursor_col >= a.info->cols) NextLine(a);
            a.pages[0][static_cast<size_t>(a.cursor_row * kTextCols + a.cursor_col)] =
                TextCell{bytes[i], static_cast<uint8_t>(a.fg & 31), static_cast<uint8_t>(a.bg & 15)};
            ++a.cursor_col;
        }
    }
    if (newline) NextLine(a);
}

int AdapterReadChar(const Adapter& a, int row, int col) {
    if (!a.Graphics()) return a.pages[0][static_cast<size_t>(row * kTextCols + col)].ch;
    const int cw = a.info->cell_w;
    const int chh = a.info->cell_h;
    if (cw == 8 && WholeCells(a, row, col, 1)) {
        // A cell whose glyph is remembered shows just that glyph in its ink
        // on the paper: the search below would read it from the pixels alike.
        const uint16_t known = a.drawn_glyphs[static_cast<size_t>(row * a.info->cols + col)];
        if (known != 0) return (known >> 8 & 0x7F) == 0 ? ' ' : KnownGlyphReading(chh)[known & 0xFF];
        // A cell of one colour is a blank, as the search finds: its rows
        // compared eight pixels at a time.
        const size_t stride = static_cast<size_t>(a.Width());
        const uint8_t* cell = a.pixels.data() + static_cast<size_t>(row * chh) * stride + static_cast<size_t>(col * 8);
        uint64_t first = 0;
        std::memcpy(&first, cell, 8);
        bool uniform = first == (first & 0xFF) * 0x0101010101010101ULL;
        for (int y = 1; uniform && y < chh; ++y) {
            uint64_t line = 0;
            std::memcpy(&line, cell + static_cast<size_t>(y) * stride, 8);
            uniform = line == first;
        }
        if (uniform) return ' ';
    }
    int colours[3];
    int count = 0;
    for (int y = 0; y < chh; ++y) {
        for (int x = 0; x < cw; ++x) {
            const int c = a.Pixel(col * cw + x, row * chh + y);
            if (std::find(colours, colours + count, c) == colours + count) {
                if (count == 2) return -1;
                colours[count++] = c;
            }
        }
    }
    if (count == 1) return ' ';
    // Try the colour that is not the background as the ink first.
    if (colours[0] == 0) std::swap(colours[0], colours[1]);
    const auto& index = GlyphIndex(chh);
    for (int pass = 0; pass < 2; ++pass) {
        const int ink = colours[pass];
        std::string key(static_cast<size_t>(chh), '\0');
        for (int y = 0; y < chh; ++y) {
            uint8_t bits = 0;
            for (int x = 0; x < cw; ++x) {
                if (a.Pixel(col * cw + x, row * chh + y) == ink) bits = static_cast<uint8_t>(bits | (0x80 >> x));
            }
            key[static_cast<size_t>(y)] = static_cast<char>(bits);
        }
        auto it = index.find(key);
        if (it != index.end()) return it->second;
    }
    return -1;
}

namespace {

// How a line notes what it draws over: not at all, each pixel checked
// against the journal's rectangle, or all of them inside it.
enum class Journal { None, Checked, Inside };

// The steps k0..k1 of a line whose major coordinate is on the screen, with
// the minor one at q (and the remainder r of its 2n-th parts): the loop for
// one axis and one way of noting, so that neither is asked per pixel.
template <bool kSteep, Journal kJournal>
void LineSteps(Adapter& a, uint8_t c, int major_from, int major_step, int minor_from, int minor_step, int64_t k0,
               int64_t k1, int64_t q, int64_t r, int64_t m, int64_t two_n, LineJournal* journal) {
    const auto stride = static_cast<size_t>(a.Width());
    const int minor_size = kSteep ? a.Width() : a.Height();
    uint8_t* pixels = a.pixels.data();
    int major = major_from + major_step * static_cast<int>(k0);
    int minor = minor_from + minor_step * static_cast<int>(q);
    // The journal held in locals: a pixel's store could be any of its
    // fields for all the compiler knows, which would reload them all.
    LineJournal j = journal != nullptr ? *journal : LineJournal{};
    const auto draw = [&](int x, int y) {
        const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x);
        if constexpr (kJournal == Journal::Checked) j.Note(x, y, at, pixels[at]);
        if constexpr (kJournal == Journal::Inside) j.NoteInside(y, at, pixels[at]);
        pixels[at] = c;
    };
    if (m == 0) {
        // Along an axis (a frame): the minor coordinate stays.
        if (minor >= 0 && minor < minor_size) {
            for (int64_t k = k0; k <= k1; ++k, major += major_step) kSteep ? draw(minor, major) : draw(major, minor);
        }
    } else {
        const int64_t two_m = 2 * m;
        for (int64_t k = k0; k <= k1; ++k, major += major_step) {
            if (minor >= 0 && minor < minor_size) kSteep ? draw(minor, major) : draw(major, minor);
            r += two_m;
            if (r >= two_n) {
                r -= two_n;
                minor += minor_step;
            }
        }
    }
    if (journal != nullptr) journal->next = j.next;
}

// A vertical line's pixels from y `from` to `to` (on the screen) at column x,
// one a row, their offset and their row's mark stepped, not worked out: a
// study's cursor line at every column.
template <Journal kJournal>
void VerticalRun(Adapter& a, uint8_t c, int x, int from, int to, LineJournal* journal) {
    const auto stride = static_cast<ptrdiff_t>(a.Width());
    const int step = from <= to ? 1 : -1;
    uint8_t* const pixels = a.pixels.data();
    uint8_t* at = pixels + from * stride + x;
    uint8_t* const end = at + (to - from + step) * stride;
    if constexpr (kJournal == Journal::Inside) {
        DrawnPixel* next = journal->next;
        const uint32_t number = journal->number;
        for (const uint32_t* copied = journal->copied_in + (from - journal->y0); at != end;
             at += step * stride, copied += step) {
            if (*copied != number) *next++ = DrawnPixel{static_cast<uint32_t>(at - pixels), *at};
            *at = c;
        }
        journal->next = next;
    } else {
        for (; at != end; at += step * stride) *at = c;
    }
}

}  // namespace

void AdapterLine(Adapter& a, int x1, int y1, int x2, int y2, int colour, LineJournal* journal) {
    if (!a.Graphics()) return;
    AdapterForgetGlyphs(a, x1, y1, x2, y2);
    const uint8_t c = AdapterMapColour(a, colour);
    const int w = a.Width();
    const int h = a.Height();
    if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || std::min(x1, x2) >= w || std::min(y1, y2) >= h) return;
    if (x1 == x2) {
        // Bresenham's pixels of a vertical line are its rows on the screen,
        // from y1 towards y2.
        const int from = std::clamp(y1, 0, h - 1);
        const int to = std::clamp(y2, 0, h - 1);
        if (journal == nullptr) {
            VerticalRun<Journal::None>(a, c, x1, from, to, journal);
            return;
        }
        if (x1 >= journal->x0 && x1 <= journal->x1 && std::min(from, to) >= journal->y0 &&
            std::max(from, to) <= journal->y1) {
            VerticalRun<Journal::Inside>(a, c, x1, from, to, journal);
            return;
        }
    }
    // Bresenham's pixels: one a step along the longer axis (y when the two
    // are equal), the other axis at k * m / n of the way rounded half up. Put
    // that way, the steps off the screen are skipped rather than walked: a
    // tangent of a steep curve runs thousands of pixels beyond it.
    const bool steep = std::abs(y2 - y1) >= std::abs(x2 - x1);
    const int major_from = steep ? y1 : x1;
    const int major_to = steep ? y2 : x2;
    const int minor_from = steep ? x1 : y1;
    const int minor_to = steep ? x2 : y2;
    const int major_size = steep ? h : w;
    const int64_t n = std::abs(major_to - major_from);
    const int64_t m = std::abs(minor_to - minor_from);
    const int major_step = major_from <= major_to ? 1 : -1;
    const int minor_step = minor_from <= minor_to ? 1 : -1;
    // The steps k whose major coordinate lies on the screen.
    const int64_t k0 =
        major_step > 0 ? std::max<int64_t>(0, -major_from) : std::max<int64_t>(0, major_from - (major_size - 1));
    const int64_t k1 =
        major_step > 0 ? std::min<int64_t>(n, major_size - 1 - major_from) : std::min<int64_t>(n, major_from);
    if (k0 > k1) return;
    const int64_t two_n = std::max<int64_t>(2 * n, 1);
    const int64_t numerator = 2 * m * k0 + n;
    const int64_t q = numerator / two_n;
    const int64_t r = numerator % two_n;
    // A line whose part on the screen lies inside the journal's rectangle
    // (a study's tangent and cursor line in their band) needs no check.
    Journal noting = journal == nullptr ? Journal::None : Journal::Checked;
    if (journal != nullptr && std::max(std::min(x1, x2), 0) >= journal->x0 &&
        std::min(std::max(x1, x2), w - 1) <= journal->x1 && std::max(std::min(y1, y2), 0) >= journal->y0 &&
        std::min(std::max(y1, y2), h - 1) <= journal->y1) {
        noting = Journal::Inside;
    }
    const auto steps = [&](auto steep_axis, auto way) {
        LineSteps<decltype(steep_axis)::value, decltype(way)::value>(a, c, major_from, major_step, minor_from,
                                                                     minor_step, k0, k1, q, r, m, two_n, journal);
    };
    using Steep = std::true_type;
    using Shallow = std::false_type;
    using None = std::integral_constant<Journal, Journal::None>;
    using Checked = std::integral_constant<Journal, Journal::Checked>;
    using Inside = std::integral_constant<Journal, Journal::Inside>;
    switch (noting) {
        case Journal::None: steep ? steps(Steep{}, None{}) : steps(Shallow{}, None{}); break;
        case Journal::Checked: steep ? steps(Steep{}, Checked{}) : steps(Shallow{}, Checked{}); break;
        case Journal::Inside: steep ? steps(Steep{}, Inside{}) : steps(Shallow{}, Inside{}); break;
    }
}

RgbImage AdapterRender(const Adapter& a, bool blink_visible) {
    RgbImage img;
    img.width = a.Width();
    img.height = a.Height();
    img.pixels.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
    AdapterRenderRect(a, blink_visible, 0, 0, img.width, img.height, img);
    return img;
}

void AdapterRenderRect(const Adapter& a, bool blink_visible, int x0, int y0, int x1, int y1, RgbImage& img) {
    if (!a.Graphics()) {
        for (int row = y0 / 16; row < std::min(kTextRowsFixed, (y1 + 15) / 16); ++row) {
            for (int col = x0 / 8; col < std::min(kTextCols, (x1 + 7) / 8); ++col) {
                const TextCell& cell = a.pages[0][static_cast<size_t>(row * kTextCols + col)];
                const uint32_t paper = PcColour(cell.bg & 15);
                const bool hidden = cell.fg >= 16 && !blink_visible;
                const uint32_t ink = hidden ? paper : PcColour(cell.fg & 15);
                const uint8_t* rows = GlyphRows(16, cell.ch);
                for (int y = 0; y < 16; ++y) {
                    uint32_t* out = &img.pixels[static_cast<size_t>((row * 16 + y) * img.width + col * 8)];
                    for (int x = 0; x < 8; ++x) out[x] = (rows[y] & (0x80 >> x)) ? ink : paper;
                }
            }
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const size_t line = static_cast<size_t>(y) * static_cast<size_t>(img.width);
        for (int x = x0; x < x1; ++x) {
            const uint8_t p = a.pixels[line + static_cast<size_t>(x)];
            uint32_t rgb = 0;
            switch (a.mode) {
                case kModeCga1: rgb = p == 0 ? PcColour(a.cga1_background) : kCga1Palette[p & 3]; break;
                case kModeCga2: rgb = p ? 0xFFFFFF : 0x000000; break;
                default: rgb = PcColour(p); break;
            }
            img.pixels[line + static_cast<size_t>(x)] = rgb;
        }
    }
}

}  // namespace velunis
