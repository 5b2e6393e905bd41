// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/png_writer.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velunis {
namespace {

namespace fs = std::filesystem;

class PngWriterTest : public ::testing::Test {
protected:
    velunis::testing::TempFolder dir_{"png"};
};

// Round trip: 15 known pixels are written as 5 by 3, read back and compared as a whole.
TEST_F(PngWriterTest, PixelsSurviveWriteAndRead) {
    // Not square, so swapped width and height or a wrong row stride show.
    const int width = 5;
    const int height = 3;
    std::vector<uint32_t> rgb;
    for (int y = 0; y < height; ++y) {
        // Both terms grow with x but only the first with y, so neighbours in a row and in a column
        // differ. The largest value, at x = 4, y = 2, is 0x509DA6, which stays within 24 bits.
        for (int x = 0; x < width; ++x) rgb.push_back(static_cast<uint32_t>(0x010203 * (y * width + x) + 0x10A05F * x));
    }
    rgb[0] = 0x000000;
    rgb[1] = 0xFFFFFF;
    // Only the low byte is set, so a swapped channel order shows.
    rgb[2] = 0x0000AA;
    rgb[3] = 0xAA5500;
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(WritePng(path, width, height, rgb));

    int read_width = 0;
    int read_height = 0;
    std::vector<uint32_t> read;
    ASSERT_TRUE(ReadPng(path, read_width, read_height, read));
    EXPECT_EQ(read_width, width);
    EXPECT_EQ(read_height, height);
    EXPECT_EQ(read, rgb);
}

TEST_F(PngWriterTest, FailuresReturnFalse) {
    // Four pixels fit 2 by 2 exactly, so the first two calls can fail only because of their path.
    const std::vector<uint32_t> four(4, 0x123456);
    EXPECT_FALSE(WritePng((dir_ / "missing_folder" / "shot.png").string(), 2, 2, four));
    EXPECT_FALSE(WritePng(dir_.string(), 2, 2, four));  // a folder, not a file
    EXPECT_FALSE(WritePng((dir_ / "short.png").string(), 3, 2, four));
    // Here the pixel count does match 0 * 0; the zero size itself must be refused.
    EXPECT_FALSE(WritePng((dir_ / "empty.png").string(), 0, 0, {}));
    EXPECT_FALSE(fs::exists(dir_ / "short.png"));

    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;
    EXPECT_FALSE(ReadPng((dir_ / "none.png").string(), width, height, rgb));
    const fs::path text = dir_ / "not_a.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ReadPng opens it.
    std::ofstream(text) << "not a picture";
    EXPECT_FALSE(ReadPng(text.string(), width, height, rgb));
}

}  // namespace
}  // namespace velunis
