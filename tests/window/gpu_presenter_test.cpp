// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/gpu_presenter.h"

#include <gtest/gtest.h>

#include "window/offscreen_window.h"

namespace velunis {
namespace {

class WindowGpuPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video_.Up()) << SDL_GetError();
        window_ = OpenTestWindow(640, 480);
        ASSERT_TRUE(window_) << SDL_GetError();
        SdlPtr<SDL_Renderer> renderer = OpenTestRenderer(window_.get());
        ASSERT_TRUE(renderer) << SDL_GetError();
        presenter_ = std::make_unique<GpuPresenter>(std::move(renderer), counters_);
    }

    OffscreenVideo video_;
    WindowCounters counters_;
    SdlPtr<SDL_Window> window_;
    std::unique_ptr<GpuPresenter> presenter_;
};

// The renderer draws the whole picture at every show, so a change is never
// "whole" on its own; a read-back leaves the drawing area drawn for it, and
// a lost device loses the screen's textures.
TEST_F(WindowGpuPresenterTest, ReportsChangesAndWhatMustBeDrawnAgain) {
    const Adapter one = BlockScreen({{3, 10, 14}});
    const Adapter two = BlockScreen({{3, 10, 12}});
    EXPECT_EQ(presenter_->Update(one), PictureChange::Parts);
    EXPECT_EQ(presenter_->Update(one), PictureChange::None);
    presenter_->ReadBack(true);
    EXPECT_EQ(presenter_->Update(one), PictureChange::Whole);
    EXPECT_EQ(presenter_->Update(one), PictureChange::None);
    EXPECT_EQ(presenter_->Update(two), PictureChange::Parts);
    presenter_->DeviceReset();
    EXPECT_EQ(presenter_->Update(two), PictureChange::Parts);
    EXPECT_EQ(presenter_->Update(two), PictureChange::None);
}

// After the device is lost the screen is uploaded again, in both phases.
TEST_F(WindowGpuPresenterTest, ShowsTheScreenAgainAfterALostDevice) {
    const Adapter screen = BlockScreen({{3, 10, 16 + 14}});
    presenter_->Update(screen);
    presenter_->DeviceReset();
    presenter_->TargetsReset();
    presenter_->Update(screen);
    const SDL_Point cell = CellCentre(3, 10);
    EXPECT_EQ(PixelAt(presenter_->ReadBack(true), cell.x, cell.y), PcColour(14));
    EXPECT_EQ(PixelAt(presenter_->ReadBack(false), cell.x, cell.y), PcColour(1));
}

// SDL's own renderer draws on the CPU: the window's automatic choice must
// take the picture made on the CPU instead.
TEST_F(WindowGpuPresenterTest, SdlsSoftwareRendererCountsAsDrawnByTheCpu) {
    auto window = OpenTestWindow(320, 240);
    ASSERT_TRUE(window) << SDL_GetError();
    SdlPtr<SDL_Renderer> software(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    ASSERT_TRUE(software) << SDL_GetError();
    EXPECT_TRUE(IsSoftwareOpenGl(software.get()));
}

}  // namespace
}  // namespace velunis
