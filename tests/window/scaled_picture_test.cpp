// SPDX-License-Identifier: GPL-2.0-or-later
// The picture made on the CPU: a picture brought up to date by its changed
// rectangles is the picture made from nothing, at whole and fitted scales;
// an unchanged screen gives no rectangle; blank cells never blink.
#include "platform/window/scaled_picture.h"

#include <gtest/gtest.h>

#include <random>

namespace velunis {
namespace {

// Fills a screen with noise that depends only on the mode and the seed, because std::mt19937 gives
// the same sequence everywhere. Text modes fill page 0 and return early; graphics modes fill the
// pixels instead.
Adapter Scribbled(int16_t mode, uint32_t seed) {
    Adapter a;
    AdapterSetMode(a, mode);
    a.cga1_background = 1;
    std::mt19937 random(seed);
    if (!a.Graphics()) {
        for (TextCell& cell : a.pages[0]) {
            // Braces evaluate left to right, so the three draws keep a fixed order. Ink stays
            // below 16, so no scribbled cell carries the blink that 16 adds to an ink.
            cell = TextCell{static_cast<uint8_t>(random() % 256), static_cast<uint8_t>(random() % 16),
                            static_cast<uint8_t>(random() % 16)};
        }
        return a;
    }
    // The remainder keeps each pixel inside the colours the mode has.
    for (uint8_t& p : a.pixels) p = static_cast<uint8_t>(random() % static_cast<uint32_t>(a.info->colours));
    return a;
}

// A few scattered changes, as a curve and its prompt line make them.
void Touch(Adapter& a, uint32_t seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < 12; ++i) {
        if (!a.Graphics()) {
            a.pages[0][random() % a.pages[0].size()] = TextCell{static_cast<uint8_t>('A' + i), 14, 1};
        } else {
            const int x = static_cast<int>(random() % static_cast<uint32_t>(a.Width()));
            const int y = static_cast<int>(random() % static_cast<uint32_t>(a.Height()));
            // Adding one modulo the colour count changes the pixel even at the top value: with 16
            // colours, 15 becomes 0. In a two-colour mode a pixel hit twice is back where it
            // began.
            a.Pixel(x, y) = static_cast<uint8_t>((a.Pixel(x, y) + 1) % a.info->colours);
        }
    }
}

TEST(ScaledPictureTest, ChangedRectanglesBringThePictureToTheWholeRedraw) {
    struct Size {
        int w;
        int h;
    };
    for (int16_t mode : {kTextMode, kModeVga, kModeEga, kModeCga1, kModeCga2}) {
        // All four sizes are 4:3. Against a 640x480 screen they are scales of 1, 1.5, 2 and
        // 1.5625, so both whole and fitted scaling are covered.
        for (const Size size : {Size{640, 480}, Size{960, 720}, Size{1280, 960}, Size{1000, 750}}) {
            Adapter screen = Scribbled(mode, 5);
            ScaledPicture kept;
            kept.Resize(size.w, size.h);
            // After Resize there is no earlier picture to build on, so the first Update must
            // report one rectangle covering everything.
            const std::vector<PixelRect> first = kept.Update(screen);
            ASSERT_EQ(first.size(), 1u);
            EXPECT_EQ(first[0], (PixelRect{0, 0, size.w, size.h}));
            EXPECT_TRUE(kept.Update(screen).empty()) << "an unchanged screen is not made again";
            // The kept picture lives through all three rounds, so an error left by one partial
            // update is still there to be caught in the next.
            for (uint32_t round = 1; round <= 3; ++round) {
                Touch(screen, round);
                const std::vector<PixelRect> changed = kept.Update(screen);
                ASSERT_FALSE(changed.empty());
                size_t area = 0;
                for (const PixelRect& r : changed) area += static_cast<size_t>(r.w) * static_cast<size_t>(r.h);
                // Overlapping rectangles count twice in this sum, so the bound also rules out many
                // overlapping pieces that together cost a full redraw.
                EXPECT_LT(area, static_cast<size_t>(size.w) * static_cast<size_t>(size.h));
                ScaledPicture fresh;
                fresh.Resize(size.w, size.h);
                fresh.Update(screen);
                ASSERT_EQ(kept.Pixels(true), fresh.Pixels(true)) << "mode " << mode << " at " << size.w;
                ASSERT_EQ(kept.Pixels(false), fresh.Pixels(false)) << "mode " << mode << " at " << size.w;
            }
        }
    }
}

TEST(ScaledPictureTest, WholeMultiplesAreSharpAndFittedSizesSmoothed) {
    Adapter screen;
    AdapterSetMode(screen, kModeVga);
    // White starts at the odd column 321 so that the edge falls inside an output pixel at scale
    // 1.5 but between two pixels at scale 2.
    for (int x = 321; x < 640; ++x) {
        for (int y = 0; y < 480; ++y) screen.Pixel(x, y) = 15;
    }
    ScaledPicture sharp;
    sharp.Resize(1280, 960);
    sharp.Update(screen);
    // Indexes below the width lie in the top row, so they are plain x positions. At scale 2,
    // column 320 covers 640 and 641, and column 321 starts at 642.
    EXPECT_EQ(sharp.Pixels(true)[641], 0x000000u);
    EXPECT_EQ(sharp.Pixels(true)[642], 0xFFFFFFu);
    ScaledPicture fitted;
    fitted.Resize(960, 720);
    fitted.Update(screen);
    // Output pixel 481 spans source columns 320.67 to 321.33, half black and half white. Half of
    // 255 rounds to 0x80 in each channel.
    const uint32_t edge = fitted.Pixels(true)[481];  // where black meets white, half way
    EXPECT_EQ(edge, 0x808080u);
    EXPECT_EQ(fitted.Pixels(true)[100], 0x000000u);
    EXPECT_EQ(fitted.Pixels(true)[900], 0xFFFFFFu);
}

TEST(ScaledPictureTest, OnlyCellsShowingInkBlink) {
    Adapter screen;
    AdapterSetMode(screen, kTextMode);
    // A page cleared in a blinking colour: every blank cell carries the blink.
    screen.fg = 30;
    screen.bg = 5;
    // The clear takes the colours set just before it, so they must be set first. Ink 30 is 16 +
    // 14: colour 14 with blink.
    AdapterClear(screen);
    EXPECT_FALSE(HasVisibleBlink(screen));
    screen.pages[0][100] = TextCell{'A', 16 + 5, 5};   // ink the colour of its paper
    EXPECT_FALSE(HasVisibleBlink(screen));
    screen.pages[0][101] = TextCell{0xDB, 7, 5};        // steady ink
    EXPECT_FALSE(HasVisibleBlink(screen));
    // Cells 100 and 101 keep their contents, so this cell alone turns the answer: it has a visible
    // shape, blinking ink, and ink 14 that differs from paper 5.
    screen.pages[0][102] = TextCell{'A', 16 + 14, 5};
    EXPECT_TRUE(HasVisibleBlink(screen));

    ScaledPicture picture;
    picture.Resize(640, 480);
    screen.pages[0][102] = TextCell{' ', 16 + 14, 5};
    picture.Update(screen);
    EXPECT_FALSE(picture.Blinking());
    EXPECT_EQ(picture.Pixels(true), picture.Pixels(false));
    screen.pages[0][102] = TextCell{'A', 16 + 14, 5};
    // The picture learns of the new cell only through Update, so Blinking and both phases are read
    // after it.
    picture.Update(screen);
    EXPECT_TRUE(picture.Blinking());
    EXPECT_NE(picture.Pixels(true), picture.Pixels(false));
}

}  // namespace
}  // namespace velunis
