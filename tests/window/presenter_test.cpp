// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/window/cpu_presenter.h"
#include "platform/window/gpu_presenter.h"
#include "window/offscreen_window.h"

namespace velunis {
namespace {

// Checks where the picture goes in a drawing area, then runs one set of tests on both presenters.
// Those tests open a presenter through the fixture, hand it a screen with Update, put it out with
// Show and compare pixels from ReadBack, which gets the same blink phase as the Show before it.
// The fixture's counters are shared with the presenter, so counting can be switched on after it is
// opened.
TEST(FitPictureTest, LargestCentredFourByThree) {
    struct Case {
        int out_w, out_h;
        SDL_Rect fit;
    };
    // The borders split the spare space evenly: at 800x480 the height allows 480 * 4 / 3 = 640
    // columns, which leaves 160, so x is 80. At 640x600 the width is the limit, the picture is 480
    // high and y is 60.
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},      // exactly 4:3
        {960, 720, {0, 0, 960, 720}},      // 4:3 at another size
        {800, 480, {80, 0, 640, 480}},     // wide: borders left and right
        {1366, 768, {171, 0, 1024, 768}},  // a wide screen in full screen
        {640, 600, {0, 60, 640, 480}},     // tall: borders above and below
        {641, 480, {0, 0, 641, 480}},      // a pixel too wide rounds into the picture
        {0, 0, {0, 0, 0, 0}},              // no drawing area yet
    };
    for (const Case& c : cases) {
        const SDL_Rect fit = FitPicture(c.out_w, c.out_h);
        EXPECT_EQ(fit.x, c.fit.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(fit.y, c.fit.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(fit.w, c.fit.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(fit.h, c.fit.h) << c.out_w << "x" << c.out_h;
    }
}

// What either presenter must do, checked on both: the picture made on the
// CPU and the one through SDL's renderer.
enum class Kind { Cpu, Gpu };

// The order of the members matters: they are destroyed last to first, so the window goes before
// the video driver that made it. A test's presenter is a local and goes before either.
class PresenterTest : public ::testing::TestWithParam<Kind> {
protected:
    // A presenter on a window whose drawing area is w x h.
    std::unique_ptr<Presenter> Open(int w, int h) {
        window_ = OpenTestWindow(w, h);
        if (!window_) return nullptr;
        // The presenter gets a bare pointer; window_ keeps the ownership and must outlive it.
        if (GetParam() == Kind::Cpu) return std::make_unique<CpuPresenter>(window_.get(), counters_);
        SdlPtr<SDL_Renderer> renderer = OpenTestRenderer(window_.get());
        if (!renderer) return nullptr;
        return std::make_unique<GpuPresenter>(std::move(renderer), counters_);
    }

    OffscreenVideo video_;
    WindowCounters counters_;
    SdlPtr<SDL_Window> window_;
};

TEST_P(PresenterTest, ShowsThePictureCentredWithBlackBorders) {
    ASSERT_TRUE(video_.Up()) << SDL_GetError();
    auto presenter = Open(800, 480);
    ASSERT_TRUE(presenter) << SDL_GetError();
    // The GPU case expects true even where OpenTestRenderer had to fall back to SDL's software
    // renderer.
    EXPECT_EQ(presenter->UsesGpu(), GetParam() == Kind::Gpu);
    presenter->Update(PlainVgaScreen(14));
    presenter->Show(true, true);
    const RgbImage shown = presenter->ReadBack(true);
    ASSERT_EQ(shown.width, 800);
    ASSERT_EQ(shown.height, 480);
    // The 640 picture columns run from 80 to 719, so the pixels on both sides of each edge are
    // read. The top and bottom rows show that there is no border above or below.
    for (int y : {0, 240, 479}) {
        EXPECT_EQ(PixelAt(shown, 0, y), PcColour(0)) << y;
        EXPECT_EQ(PixelAt(shown, 79, y), PcColour(0)) << y;
        EXPECT_EQ(PixelAt(shown, 80, y), PcColour(14)) << y;
        EXPECT_EQ(PixelAt(shown, 719, y), PcColour(14)) << y;
        EXPECT_EQ(PixelAt(shown, 720, y), PcColour(0)) << y;
        EXPECT_EQ(PixelAt(shown, 799, y), PcColour(0)) << y;
    }
}

TEST_P(PresenterTest, BlinkingTextShowsInOnePhaseOnly) {
    ASSERT_TRUE(video_.Up()) << SDL_GetError();
    auto presenter = Open(640, 480);
    ASSERT_TRUE(presenter) << SDL_GetError();
    presenter->Update(BlockScreen({{3, 10, 16 + 15}, {3, 11, 14}}));  // white blinking, yellow steady
    EXPECT_TRUE(presenter->Blinking());
    // Row 3, column 10 gives x = 84 and y = 56 * 480 / 400 = 67, well inside the full block.
    const SDL_Point blinking = CellCentre(3, 10);
    const SDL_Point steady = CellCentre(3, 11);
    presenter->Show(true, true);
    const RgbImage visible = presenter->ReadBack(true);
    presenter->Show(false, true);
    const RgbImage hidden = presenter->ReadBack(false);
    EXPECT_EQ(PixelAt(visible, blinking.x, blinking.y), PcColour(15));
    // With the ink hidden the cell shows its paper, which BlockScreen makes colour 1.
    EXPECT_EQ(PixelAt(hidden, blinking.x, blinking.y), PcColour(1));
    EXPECT_EQ(PixelAt(visible, steady.x, steady.y), PcColour(14));
    EXPECT_EQ(PixelAt(hidden, steady.x, steady.y), PcColour(14));
}

// The phase without blinking text must not keep the last screen that blinked.
TEST_P(PresenterTest, WithoutBlinkingTextBothPhasesShowTheScreen) {
    ASSERT_TRUE(video_.Up()) << SDL_GetError();
    auto presenter = Open(640, 480);
    ASSERT_TRUE(presenter) << SDL_GetError();
    presenter->Update(BlockScreen({{3, 10, 16 + 15}}));
    // Puts out the hidden phase of a blinking screen first, so that there is an old picture which
    // could wrongly stay.
    presenter->Show(false, true);
    presenter->Update(BlockScreen({{3, 10, 4}, {3, 12, 16 + 1}}));  // a blink that shows no ink: blue on blue
    EXPECT_FALSE(presenter->Blinking());
    const SDL_Point cell = CellCentre(3, 10);
    for (bool blink_visible : {true, false}) {
        presenter->Show(blink_visible, true);
        const RgbImage shown = presenter->ReadBack(blink_visible);
        EXPECT_EQ(PixelAt(shown, cell.x, cell.y), PcColour(4)) << "blink visible " << blink_visible;
    }
}

TEST_P(PresenterTest, EveryShowCountsAPictureWhenCounting) {
    ASSERT_TRUE(video_.Up()) << SDL_GetError();
    auto presenter = Open(640, 480);
    ASSERT_TRUE(presenter) << SDL_GetError();
    const auto epoch_ms = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    presenter->Update(PlainVgaScreen(2));
    presenter->Show(true, true);
    // Shown with counting off, this picture must not be in the total of 2 below.
    EXPECT_EQ(counters_.pictures, 0);  // not counting
    counters_.on = true;
    const int64_t before = epoch_ms();
    presenter->Show(true, true);
    const int64_t after = epoch_ms();
    Adapter changed = PlainVgaScreen(2);
    changed.Pixel(5, 5) = 3;
    // One changed pixel gives a partial update, so the next Show covers that path too.
    ASSERT_EQ(presenter->Update(changed), PictureChange::Parts);
    presenter->Show(true, false);
    EXPECT_EQ(counters_.pictures, 2);
    // The bounds enclose only the first counted Show, so the later one must not move the time.
    // Equality is allowed because all of it may fall within one millisecond.
    EXPECT_GE(counters_.first_picture_epoch_ms, before);
    EXPECT_LE(counters_.first_picture_epoch_ms, after);
}

// Names the runs Cpu and Gpu, where the default would be an index.
INSTANTIATE_TEST_SUITE_P(WindowPresenters, PresenterTest, testing::Values(Kind::Cpu, Kind::Gpu),
                         [](const testing::TestParamInfo<Kind>& param) {
                             return param.param == Kind::Gpu ? "Gpu" : "Cpu";
                         });

}  // namespace
}  // namespace velunis
