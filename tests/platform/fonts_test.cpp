// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velunis {
namespace {

constexpr int kCellHeights[] = {8, 14, 16};

std::vector<uint8_t> Glyph(int cell_h, uint8_t ch) {
    const uint8_t* rows = GlyphRows(cell_h, ch);
    return {rows, rows + cell_h};
}

bool IsBlank(const std::vector<uint8_t>& rows) {
    return std::all_of(rows.begin(), rows.end(), [](uint8_t r) { return r == 0; });
}

// CP437 bytes: 0 and 255 (NBSP) show as blanks like the space.
constexpr uint8_t kBlankBytes[] = {0x00, 0x20, 0xFF};
constexpr uint8_t kHorizontalLine = 0xC4;  // ─
constexpr uint8_t kVerticalLine = 0xB3;    // │
constexpr uint8_t kCross = 0xC5;           // ┼
constexpr uint8_t kFullBlock = 0xDB;       // █
constexpr uint8_t kLowerHalf = 0xDC;       // ▄

class FontsTest : public ::testing::TestWithParam<int> {};

TEST_P(FontsTest, OnlyTheBlankCharactersHaveEmptyGlyphs) {
    const int h = GetParam();
    for (int ch = 0; ch < 256; ++ch) {
        const bool blank = std::find(std::begin(kBlankBytes), std::end(kBlankBytes), ch) != std::end(kBlankBytes);
        EXPECT_EQ(IsBlank(Glyph(h, static_cast<uint8_t>(ch))), blank) << "cell height " << h << ", byte " << ch;
    }
}

TEST_P(FontsTest, VisibleGlyphsAreDistinct) {
    // Every visible character of the code page has its own shape in all
    // three sizes, including the ones scaled down from the 8x16 font (►, ◄,
    // ₧, ⌐, ∞, ∩, ≡, ⁿ are missing from the smaller console fonts).
    const int h = GetParam();
    std::map<std::vector<uint8_t>, int> seen;
    for (int ch = 1; ch < 255; ++ch) {
        if (ch == 0x20) continue;
        const auto [where, inserted] = seen.emplace(Glyph(h, static_cast<uint8_t>(ch)), ch);
        EXPECT_TRUE(inserted) << "cell height " << h << ": byte " << ch << " looks like byte " << where->second;
    }
    EXPECT_NE(Glyph(h, 'A'), Glyph(h, 'B'));
}

TEST_P(FontsTest, BlockAndBoxGlyphsFillTheCell) {
    const int h = GetParam();
    const std::vector<uint8_t> full = Glyph(h, kFullBlock);
    EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](uint8_t r) { return r == 0xFF; }));

    // Lines must reach the cell edges so that neighbouring cells join up.
    const std::vector<uint8_t> horizontal = Glyph(h, kHorizontalLine);
    EXPECT_NE(std::find(horizontal.begin(), horizontal.end(), 0xFF), horizontal.end());
    const std::vector<uint8_t> vertical = Glyph(h, kVerticalLine);
    EXPECT_NE(vertical.front(), 0);
    EXPECT_TRUE(std::all_of(vertical.begin(), vertical.end(), [&](uint8_t r) { return r == vertical.front(); }));

    // ┼ carries both lines at the same place as ─ and │.
    const std::vector<uint8_t> cross = Glyph(h, kCross);
    for (int r = 0; r < h; ++r) {
        EXPECT_EQ(cross[r], horizontal[r] == 0xFF ? 0xFF : vertical[r]) << "cell height " << h << ", row " << r;
    }

    // ▄ is empty at the top and full from some row down to the bottom.
    const std::vector<uint8_t> lower = Glyph(h, kLowerHalf);
    EXPECT_EQ(lower.front(), 0x00);
    EXPECT_EQ(lower.back(), 0xFF);
    EXPECT_TRUE(std::is_sorted(lower.begin(), lower.end())) << "cell height " << h;
    EXPECT_TRUE(std::all_of(lower.begin(), lower.end(), [](uint8_t r) { return r == 0x00 || r == 0xFF; }));
}

std::vector<int> FullRows(const std::vector<uint8_t>& rows) {
    std::vector<int> full;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        if (rows[r] == 0xFF) full.push_back(r);
    }
    return full;
}

// Separate runs of set pixels in one row, e.g. 2 for ..##.##.
int Strokes(uint8_t row) { return std::popcount(static_cast<uint8_t>(row & ~(row >> 1))); }

int FirstInkedRow(const std::vector<uint8_t>& rows) {
    return static_cast<int>(std::find_if(rows.begin(), rows.end(), [](uint8_t r) { return r != 0; }) - rows.begin());
}

int LastInkedRow(const std::vector<uint8_t>& rows) {
    return static_cast<int>(rows.rend() - std::find_if(rows.rbegin(), rows.rend(), [](uint8_t r) { return r != 0; })) - 1;
}

// The smaller console fonts draw some characters as others: the double box
// lines as single ones, ▲ and ▼ as arrows, δ as Σ. These shapes must hold in
// every size.
TEST_P(FontsTest, CharactersTheSmallFontsMisdrawKeepTheirShape) {
    const int h = GetParam();
    constexpr uint8_t kDoubleHorizontal = 0xCD;  // ═
    constexpr uint8_t kDoubleVertical = 0xBA;    // ║
    constexpr uint8_t kDoubleWithSingleBar = 0xC7;  // ╟
    constexpr uint8_t kSingleWithDoubleBar = 0xD1;  // ╤

    const std::vector<int> single = FullRows(Glyph(h, kHorizontalLine));
    const std::vector<int> twin = FullRows(Glyph(h, kDoubleHorizontal));
    ASSERT_EQ(single.size(), 1u) << "cell height " << h;
    ASSERT_EQ(twin.size(), 2u) << "cell height " << h;
    EXPECT_GE(twin[1] - twin[0], 2) << "cell height " << h << ": the two lines of ═ touch";
    for (const uint8_t row : Glyph(h, kDoubleVertical)) EXPECT_EQ(Strokes(row), 2) << "cell height " << h;
    for (const uint8_t row : Glyph(h, kVerticalLine)) EXPECT_EQ(Strokes(row), 1) << "cell height " << h;

    // Mixed joints meet the lines they join: the single bar of ╟ is on the
    // row of ─ and runs to the right edge.
    const std::vector<uint8_t> joint = Glyph(h, kDoubleWithSingleBar);
    const uint8_t double_vertical = Glyph(h, kDoubleVertical)[0];
    for (int r = 0; r < h; ++r) {
        const bool bar = r == single[0];
        EXPECT_EQ(joint[r] & double_vertical, double_vertical) << "cell height " << h << ", row " << r;
        EXPECT_EQ(joint[r] == double_vertical, !bar) << "cell height " << h << ", row " << r;
        EXPECT_EQ((joint[r] & 0x01) != 0, bar) << "cell height " << h << ", row " << r;
    }
    EXPECT_EQ(FullRows(Glyph(h, kSingleWithDoubleBar)), twin) << "cell height " << h;

    // ▲ is widest at its base, ▼ at its top.
    const std::vector<uint8_t> up = Glyph(h, 0x1E);
    const std::vector<uint8_t> down = Glyph(h, 0x1F);
    for (int r = FirstInkedRow(up); r < LastInkedRow(up); ++r) {
        EXPECT_LE(std::popcount(up[r]), std::popcount(up[r + 1])) << "cell height " << h << ", row " << r;
    }
    for (int r = FirstInkedRow(down); r < LastInkedRow(down); ++r) {
        EXPECT_GE(std::popcount(down[r]), std::popcount(down[r + 1])) << "cell height " << h << ", row " << r;
    }

    // Σ has bars at the top and the bottom, δ does not.
    const std::vector<uint8_t> sigma = Glyph(h, 0xE4);
    const std::vector<uint8_t> delta = Glyph(h, 0xEB);
    EXPECT_GE(std::popcount(sigma[FirstInkedRow(sigma)]), 6) << "cell height " << h;
    EXPECT_GE(std::popcount(sigma[LastInkedRow(sigma)]), 6) << "cell height " << h;
    EXPECT_LT(std::popcount(delta[FirstInkedRow(delta)]) + std::popcount(delta[LastInkedRow(delta)]), 12)
        << "cell height " << h;
}

INSTANTIATE_TEST_SUITE_P(CellHeights, FontsTest, ::testing::ValuesIn(kCellHeights),
                         [](const ::testing::TestParamInfo<int>& param_info) { return "H" + std::to_string(param_info.param); });

TEST(GlyphRowsTest, OtherHeightsGiveThe16RowFont) {
    EXPECT_EQ(GlyphRows(12, 'A'), GlyphRows(16, 'A'));
    EXPECT_EQ(GlyphRows(0, 0xDB), GlyphRows(16, 0xDB));
    EXPECT_NE(GlyphRows(8, 'A'), GlyphRows(16, 'A'));
}

}  // namespace
}  // namespace velunis
