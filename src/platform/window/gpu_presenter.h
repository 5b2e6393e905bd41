// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <array>
#include <utility>

#include "platform/shown_screen.h"
#include "platform/window/presenter.h"
#include "platform/window/sdl_ptr.h"
#include "platform/window/window_counters.h"

namespace velunis {

// Whether `renderer` is an accelerated renderer whose OpenGL is drawn by the
// CPU (Mesa's llvmpipe and softpipe, or a generic software rasterizer), or
// SDL's own software renderer.
bool IsSoftwareOpenGl(SDL_Renderer* renderer);

// The picture through SDL's accelerated renderer: the screen uploaded to a
// texture per blink phase, scaled by the graphics processor.
class GpuPresenter final : public Presenter {
public:
    // Takes `renderer` (of the window); `counters` outlive the presenter.
    GpuPresenter(SdlPtr<SDL_Renderer> renderer, WindowCounters& counters)
        : renderer_(std::move(renderer)), counters_(counters) {}

    bool UsesGpu() const override { return true; }
    void ShowBlank() override;
    PictureChange Update(const Adapter& screen) override;
    bool Blinking() const override { return blinking_; }
    void Show(bool blink_visible, bool whole) override;
    RgbImage ReadBack(bool blink_visible) override;
    void TargetsReset() override;
    void DeviceReset() override;

private:
    // The screen in one blink phase: at its own size, and as the finished
    // picture at the size it is shown.
    struct Layer {
        SdlPtr<SDL_Texture> screen;
        SdlPtr<SDL_Texture> picture;
        bool picture_stale = true;
    };
    void Upload(Layer& layer, const RgbImage& image);
    void Draw(bool blink_visible);

    SdlPtr<SDL_Renderer> renderer_;
    WindowCounters& counters_;
    // Both blink phases are kept, so blinking only swaps pictures; [1] is
    // the phase where blinking text shows.
    std::array<Layer, 2> layers_;
    SdlPtr<SDL_Texture> enlarged_;  // the screen enlarged by whole factors, on the way to a picture
    int screen_w_ = 0;
    int screen_h_ = 0;
    bool blinking_ = false;
    ShownScreen shown_;
    // A read-back leaves the drawing area as it was drawn for it; the next
    // picture draws it all again.
    bool redraw_ = false;
};

}  // namespace velunis
