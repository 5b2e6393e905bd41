// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/cpu_presenter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "window/offscreen_window.h"

namespace velunis {
namespace {

// Runs the presenter that draws on the CPU against an offscreen window. The tests pass it screens
// with coloured blocks through Update, which reports how much changed, and then look at the scaled
// picture with ReadBack or at the window's framebuffer after Show. Painting the framebuffer red
// before a Show reveals which pixels the push wrote.
class WindowCpuPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video_.Up()) << SDL_GetError();
        window_ = OpenTestWindow(640, 480);
        ASSERT_TRUE(window_) << SDL_GetError();
    }

    // What the window's framebuffer holds, as 0xRRGGBB.
    uint32_t SurfacePixel(int x, int y) const {
        SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
        // Rows are pitch bytes apart, which can be more than width times pixel size, so the offset
        // is counted in bytes.
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        uint32_t value = 0;
        // Copies just the bytes of one pixel into a zeroed value, whatever the alignment or the
        // pixel size of up to four bytes.
        std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * surface->format->BytesPerPixel,
                    surface->format->BytesPerPixel);
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    }
    // Paints the whole framebuffer, to see what a push leaves alone.
    void PaintSurface(uint8_t r, uint8_t g, uint8_t b) const {
        SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
    }

    // Declared before the window so that it is destroyed after it: members go in reverse order.
    OffscreenVideo video_;
    WindowCounters counters_;
    SdlPtr<SDL_Window> window_;
};

TEST_F(WindowCpuPresenterTest, ReportsWhatChangedAndANewDrawingAreaAsWhole) {
    CpuPresenter presenter(window_.get(), counters_);
    const Adapter one = BlockScreen({{3, 10, 14}});
    const Adapter two = BlockScreen({{3, 10, 14}, {20, 60, 12}});
    EXPECT_EQ(presenter.Update(one), PictureChange::Whole);  // the first picture
    EXPECT_EQ(presenter.Update(one), PictureChange::None);
    EXPECT_EQ(presenter.Update(two), PictureChange::Parts);
    EXPECT_EQ(presenter.Update(two), PictureChange::None);
    SDL_SetWindowSize(window_.get(), 800, 600);
    EXPECT_EQ(presenter.Update(two), PictureChange::Whole);
    EXPECT_EQ(presenter.Update(two), PictureChange::None);
    const RgbImage shown = presenter.ReadBack(true);
    ASSERT_EQ(shown.width, 800);
    EXPECT_EQ(PixelAt(shown, 400, 300), PcColour(1));
    // A cell of 8 by 16 becomes 10 by 24 when 640 by 400 is stretched to 800 by 600. The middle of
    // row 20, column 60, both counted from 0, is then x = 605, y = 492.
    EXPECT_EQ(PixelAt(shown, 60 * 10 + 5, (20 * 16 + 8) * 600 / 400), PcColour(12));
}

// Only the changed rectangles reach the framebuffer, at the picture's place
// in it; a whole push redraws the borders too.
TEST_F(WindowCpuPresenterTest, PushesOnlyTheChangedRectangles) {
    SDL_SetWindowSize(window_.get(), 800, 480);  // borders of 80 pixels left and right
    CpuPresenter presenter(window_.get(), counters_);
    presenter.Update(BlockScreen({}));
    // A whole push first, so that the next Update has a shown picture to compare with and reports
    // only parts.
    presenter.Show(true, true);
    PaintSurface(255, 0, 0);
    ASSERT_EQ(presenter.Update(BlockScreen({{5, 10, 14}})), PictureChange::Parts);
    presenter.Show(true, false);
    const SDL_Point changed = CellCentre(5, 10);
    EXPECT_EQ(SurfacePixel(80 + changed.x, changed.y), PcColour(14));
    // One cell shares the changed cell's row, one its column and one neither, so a push widened to
    // a full band of either kind would be noticed.
    for (const SDL_Point unchanged : {CellCentre(5, 60), CellCentre(20, 10), CellCentre(0, 0)}) {
        EXPECT_EQ(SurfacePixel(80 + unchanged.x, unchanged.y), 0xFF0000u) << unchanged.x << "," << unchanged.y;
    }
    // x = 40 lies in the left border, which a partial push must leave alone too.
    EXPECT_EQ(SurfacePixel(40, 240), 0xFF0000u);
    presenter.Show(true, true);
    EXPECT_EQ(SurfacePixel(80 + changed.x, changed.y), PcColour(14));
    EXPECT_EQ(SurfacePixel(80 + CellCentre(20, 10).x, CellCentre(20, 10).y), PcColour(1));
    EXPECT_EQ(SurfacePixel(40, 240), PcColour(0));
}

}  // namespace
}  // namespace velunis
