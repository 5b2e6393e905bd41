#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // ▄ covers exactly the lower half.
    const std::vector<uint8_t> lower = Glyph(h, kLowerHalf);
    for (int r = 0; r < h; ++r) EXPECT_EQ(lower[r], r < h / 2 ? 0x00 : 0xFF) << "cell height " << h << ", row " << r;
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
