// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/window/presenter.h"
#include "platform/window/scaled_picture.h"
#include "platform/window/window_counters.h"

namespace velunis {

// The picture made on the CPU and pushed to the window's own framebuffer,
// only the changed rectangles: what a machine without a graphics processor
// affords. The window must have no renderer, and its framebuffer should be
// plain memory (SDL_HINT_FRAMEBUFFER_ACCELERATION "0" before its first use).
class CpuPresenter final : public Presenter {
public:
    // `window` and `counters` outlive the presenter.
    CpuPresenter(SDL_Window* window, WindowCounters& counters) : window_(window), counters_(counters) {}

    bool UsesGpu() const override { return false; }
    void ShowBlank() override {}
    PictureChange Update(const Adapter& screen) override;
    bool Blinking() const override { return picture_.Blinking(); }
    void Show(bool blink_visible, bool whole) override;
    RgbImage ReadBack(bool blink_visible) override;

private:
    void Push(const std::vector<PixelRect>& rects, bool whole, bool blink_visible);

    SDL_Window* window_;
    WindowCounters& counters_;
    ScaledPicture picture_;
    SDL_Rect picture_dest_{};
    int surface_w_ = -1;
    int surface_h_ = -1;
    std::vector<PixelRect> changed_;  // by the last Update
};

}  // namespace velunis
