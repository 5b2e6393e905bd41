// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/adapter.h"

namespace velunis {

// The screen as the window's picture, made on the CPU for a window without
// a graphics processor. The screen is enlarged by whole factors with sharp
// pixels, then brought to the picture size with linear smoothing, as the
// GPU path does; only what changed since the last update is made again.

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PixelRect&) const = default;
};

// A cell blinks when it has the blink attribute and its glyph shows ink of
// a colour other than its paper; blank cells never do.
bool HasVisibleBlink(const Adapter& screen);

class ScaledPicture {
public:
    // The picture's size; the next Update makes it all again.
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Brings both blink phases up to `screen`; returns the rectangles of the
    // picture that changed (none when the screen is as last time).
    std::vector<PixelRect> Update(const Adapter& screen);

    bool Blinking() const { return blinking_; }
    // The picture as 0xRRGGBB pixels, row by row, in the phase where
    // blinking text shows (true) or not.
    const std::vector<uint32_t>& Pixels(bool blink_visible) const {
        return picture_[blink_visible || !blinking_ ? 1 : 0];
    }

private:
    struct Tap {
        int first = 0;   // source pixel
        int second = 0;  // its neighbour the sample leans towards
        int weight = 0;  // of the neighbour, 0..256
    };
    static std::vector<Tap> Taps(int picture_size, int screen_size);
    // The changed rectangles of the screen, one per run of changed rows.
    std::vector<PixelRect> ChangedRects(const Adapter& screen) const;
    void RenderSource(const Adapter& screen, const PixelRect& rect);
    PixelRect PictureRectOf(const PixelRect& source) const;
    void Resample(const PixelRect& rect);

    int width_ = 0;
    int height_ = 0;
    bool full_ = true;
    bool blinking_ = false;
    // What the picture was made from.
    int16_t mode_ = -1;
    uint8_t cga1_background_ = 0;
    TextPage page_{};
    std::vector<uint8_t> pixels_;
    // The screen as colours at its own size, per blink phase.
    std::array<RgbImage, 2> source_;
    std::array<std::vector<uint32_t>, 2> picture_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

}  // namespace velunis
