// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/scaled_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/fonts.h"

namespace velunis {

bool HasVisibleBlink(const Adapter& screen) {
    if (screen.Graphics()) return false;
    for (const TextCell& cell : screen.pages[0]) {
        // Values of fg from 16 up carry the blink attribute, and the low four bits pick the ink.
        // The colours are compared after lookup, so two different indexes that give the same
        // colour also count as invisible.
        if (cell.fg < 16 || PcColour(cell.fg & 15) == PcColour(cell.bg & 15)) continue;
        const uint8_t* rows = GlyphRows(16, cell.ch);
        if (std::any_of(rows, rows + 16, [](uint8_t bits) { return bits != 0; })) return true;
    }
    return false;
}

// Only the numbers change here. The pixel buffers and the taps keep their old size until the next
// Update, so Pixels must not be read against the new Width and Height before that. Negative sizes
// become 0, which makes an empty picture.
void ScaledPicture::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    full_ = true;
}

// Where each picture pixel samples the screen: the screen enlarged by the
// whole factor that first covers the picture, sampled at the pixel centre
// and mixed linearly with the next enlarged pixel. At an exact multiple
// every sample falls on one screen pixel.
std::vector<ScaledPicture::Tap> ScaledPicture::Taps(int picture_size, int screen_size) {
    std::vector<Tap> taps(static_cast<size_t>(picture_size));
    // Rounded up, so the enlarged screen is never smaller than the picture. For 640 pixels shown
    // on 960, k = 2 and enlarged = 1280; picture pixels 0, 1 and 2 then become screen pixel 0, an
    // even mix of 0 and 1 (e = 1.5, weight 128), and screen pixel 1.
    const int k = std::max(1, (picture_size + screen_size - 1) / screen_size);
    const int enlarged = k * screen_size;
    for (int d = 0; d < picture_size; ++d) {
        Tap& t = taps[static_cast<size_t>(d)];
        if (enlarged == picture_size) {
            t.first = t.second = d / k;
            continue;
        }
        const double e = std::max(0.0, (d + 0.5) * enlarged / picture_size - 0.5);
        const int e0 = static_cast<int>(e);
        t.first = e0 / k;
        // The limit keeps the last sample inside the screen, where there is no next pixel to lean
        // towards.
        t.second = std::min(e0 + 1, enlarged - 1) / k;
        // Two enlarged pixels cut from the same screen pixel need no mixing; weight 0 lets Mix
        // return at once and keeps the inside of each pixel sharp.
        t.weight = t.first == t.second ? 0 : static_cast<int>((e - e0) * 256.0 + 0.5);
    }
    return taps;
}

// Compares the screen with the copies kept by the last Update, so it may run only when mode and
// size are the same as then. Adjacent changed lines share one rectangle, as wide as the union of
// their changes: cells at row 3, column 10 and row 4, column 5 give x = 40, y = 48, w = 48, h =
// 32.
std::vector<PixelRect> ScaledPicture::ChangedRects(const Adapter& screen) const {
    std::vector<PixelRect> rects;
    // Rows of cells in text mode, pixel rows in graphics.
    const bool text = !screen.Graphics();
    const int lines = text ? kTextRowsFixed : screen.Height();
    const int across = text ? kTextCols : screen.Width();
    const int line_h = text ? 16 : 1;
    const int unit_w = text ? 8 : 1;
    PixelRect open{};
    bool have = false;
    int left = 0;
    int right = 0;
    // Runs one step past the last line: that extra step counts as unchanged and so closes a run
    // that reaches the bottom edge.
    for (int line = 0; line <= lines; ++line) {
        int first = -1;
        int last = -1;
        if (line < lines) {
            if (text) {
                const TextCell* now = &screen.pages[0][static_cast<size_t>(line * kTextCols)];
                const TextCell* was = &page_[static_cast<size_t>(line * kTextCols)];
                for (int c = 0; c < across; ++c) {
                    if (!(now[c] == was[c])) {
                        if (first < 0) first = c;
                        last = c;
                    }
                }
            } else {
                const uint8_t* now = &screen.pixels[static_cast<size_t>(line) * static_cast<size_t>(across)];
                const uint8_t* was = &pixels_[static_cast<size_t>(line) * static_cast<size_t>(across)];
                if (std::memcmp(now, was, static_cast<size_t>(across)) != 0) {
                    // The scans from both ends need no bounds check, because memcmp has just found
                    // at least one differing pixel in this line.
                    first = 0;
                    while (now[first] == was[first]) ++first;
                    last = across - 1;
                    while (now[last] == was[last]) --last;
                }
            }
        }
        if (first >= 0) {
            if (!have) {
                have = true;
                open = PixelRect{0, line * line_h, 0, 0};
                left = first;
                right = last;
            } else {
                left = std::min(left, first);
                right = std::max(right, last);
            }
            continue;
        }
        if (have) {
            open.x = left * unit_w;
            open.w = (right - left + 1) * unit_w;
            open.h = line * line_h - open.y;
            rects.push_back(open);
            have = false;
        }
    }
    return rects;
}

void ScaledPicture::RenderSource(const Adapter& screen, const PixelRect& rect) {
    // Index 1 is the phase with blinking text visible. When nothing blinks only that one is made,
    // and Pixels returns it for both phases; index 0 is then out of date and must not be read.
    for (int phase = blinking_ ? 0 : 1; phase < 2; ++phase) {
        AdapterRenderRect(screen, phase == 1, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h,
                          source_[static_cast<size_t>(phase)]);
    }
}

// The picture pixels whose samples touch the screen rectangle.
PixelRect ScaledPicture::PictureRectOf(const PixelRect& source) const {
    auto span = [](const std::vector<Tap>& taps, int from, int to, int& first, int& last) {
        first = -1;
        last = -1;
        for (int d = 0; d < static_cast<int>(taps.size()); ++d) {
            const Tap& t = taps[static_cast<size_t>(d)];
            // A sample reads both its taps, so a changed pixel also reaches picture pixels that
            // merely lean towards it. With 640 shown on 960, screen pixel 1 touches picture pixels
            // 1 (taps 0 and 1) and 2 (taps 1 and 1).
            if (t.second >= from && t.first < to) {
                if (first < 0) first = d;
                last = d;
            }
        }
    };
    int x0, x1, y0, y1;
    span(columns_, source.x, source.x + source.w, x0, x1);
    span(rows_, source.y, source.y + source.h, y0, y1);
    // A much reduced picture can skip screen pixels altogether, and an empty picture has no
    // samples; Update passes over the empty rectangle returned here.
    if (x0 < 0 || y0 < 0) return {};
    return PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

namespace {

// Red and blue are mixed in one multiplication. The weights add up to 256, so a channel reaches at
// most 255 * 256 + 128 = 65408, which fits its 16 bits without spilling into the next. The added
// constants are one half, for rounding: black and white at weight 128 give 0x808080.
uint32_t Mix(uint32_t a, uint32_t b, int weight) {
    if (weight == 0 || a == b) return a;
    const uint32_t rb = ((a & 0xFF00FF) * static_cast<uint32_t>(256 - weight) +
                         (b & 0xFF00FF) * static_cast<uint32_t>(weight) + 0x800080) >>
                        8;
    const uint32_t g = ((a & 0x00FF00) * static_cast<uint32_t>(256 - weight) +
                        (b & 0x00FF00) * static_cast<uint32_t>(weight) + 0x008000) >>
                       8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

// Mixes along the two screen rows first, then between them. It may read source pixels just outside
// the changed rectangle, which works because source_ holds the whole screen; RenderSource must
// have brought the changed part up to date before.
void ScaledPicture::Resample(const PixelRect& rect) {
    for (int phase = blinking_ ? 0 : 1; phase < 2; ++phase) {
        const RgbImage& src = source_[static_cast<size_t>(phase)];
        std::vector<uint32_t>& out = picture_[static_cast<size_t>(phase)];
        for (int y = rect.y; y < rect.y + rect.h; ++y) {
            const Tap& ty = rows_[static_cast<size_t>(y)];
            const uint32_t* top = &src.pixels[static_cast<size_t>(ty.first) * static_cast<size_t>(src.width)];
            const uint32_t* bottom = &src.pixels[static_cast<size_t>(ty.second) * static_cast<size_t>(src.width)];
            uint32_t* line = &out[static_cast<size_t>(y) * static_cast<size_t>(width_)];
            for (int x = rect.x; x < rect.x + rect.w; ++x) {
                const Tap& tx = columns_[static_cast<size_t>(x)];
                const uint32_t upper = Mix(top[tx.first], top[tx.second], tx.weight);
                const uint32_t lower = Mix(bottom[tx.first], bottom[tx.second], tx.weight);
                line[x] = Mix(upper, lower, ty.weight);
            }
        }
    }
}

std::vector<PixelRect> ScaledPicture::Update(const Adapter& screen) {
    const bool blinking = HasVisibleBlink(screen);
    const int sw = screen.Width();
    const int sh = screen.Height();
    // Besides a new size, this catches what ChangedRects cannot see, since it compares only cells
    // or pixel values: another mode or cga1_background. A change in blinking also needs everything
    // made again, as phase 0 is not kept up while nothing blinks.
    const bool full = full_ || screen.mode != mode_ || screen.cga1_background != cga1_background_ ||
                      blinking != blinking_ || source_[1].width != sw || source_[1].height != sh;
    std::vector<PixelRect> source_rects;
    if (full) {
        source_rects.push_back(PixelRect{0, 0, sw, sh});
    } else {
        source_rects = ChangedRects(screen);
        if (source_rects.empty()) return {};
    }
    // The old copies are replaced only now that ChangedRects has compared against them, and
    // blinking_ is set before the loop below, where RenderSource and Resample choose their phases
    // by it.
    blinking_ = blinking;
    mode_ = screen.mode;
    cga1_background_ = screen.cga1_background;
    page_ = screen.pages[0];
    pixels_ = screen.pixels;
    if (full) {
        full_ = false;
        for (RgbImage& image : source_) {
            image.width = sw;
            image.height = sh;
            image.pixels.assign(static_cast<size_t>(sw) * static_cast<size_t>(sh), 0);
        }
        for (auto& picture : picture_) picture.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
        // Taps depend on nothing but the two sizes, and a change of either forces a full update,
        // so partial updates can reuse them.
        columns_ = Taps(width_, sw);
        rows_ = Taps(height_, sh);
    }
    std::vector<PixelRect> changed;
    for (const PixelRect& rect : source_rects) {
        RenderSource(screen, rect);
        const PixelRect picture = PictureRectOf(rect);
        if (picture.w <= 0 || picture.h <= 0) continue;
        Resample(picture);
        changed.push_back(picture);
    }
    return changed;
}

}  // namespace velunis
