// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/gpu_presenter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/window/scaled_picture.h"

namespace velunis {

namespace {

// Draws the screen through an SDL renderer, with one texture for each blink phase. Update uploads
// a changed screen with Upload, which marks the layer's finished picture stale; Draw rebuilds a
// stale picture through enlarged_ and copies it to the window, and Show presents it. The reset
// handlers discard only what the renderer has lost, so that later calls make it again.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Kept means the old content can be used again; New means it must be drawn before use; Missing
// means the texture could not be made.
enum class TargetState { Missing, Kept, New };

// Keeps `texture` if it is a drawing target of the size, or makes a new one
// (whose content is then undefined).
TargetState KeepTarget(SDL_Renderer* renderer, SdlPtr<SDL_Texture>& texture, int w, int h, SDL_ScaleMode scale_mode) {
    int have_w = 0;
    int have_h = 0;
    if (texture && SDL_QueryTexture(texture.get(), nullptr, nullptr, &have_w, &have_h) == 0 && have_w == w &&
        have_h == h) {
        return TargetState::Kept;
    }
    texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!texture) return TargetState::Missing;
    SDL_SetTextureScaleMode(texture.get(), scale_mode);
    return TargetState::New;
}

}  // namespace

// Any query that fails answers false, so the renderer then counts as accelerated.
bool IsSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    // The prefix also matches SDL's "opengles" and "opengles2" renderers. Other renderers have no
    // OpenGL context to ask.
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
    if (name == nullptr) return false;
    const std::string text = name;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (text.find(soft) != std::string::npos) return true;
    }
    return false;
}

void GpuPresenter::ShowBlank() {
    // Before the first Update no layer has a screen texture, so Draw only clears to black.
    Draw(false);
    SDL_RenderPresent(renderer_.get());
}

PictureChange GpuPresenter::Update(const Adapter& screen) {
    const bool changed = !shown_.Same(screen);
    if (changed) {
        blinking_ = HasVisibleBlink(screen);
        // The phase with the text visible is always uploaded, the other only when something
        // blinks; Draw uses layers_[1] for both phases otherwise.
        Upload(layers_[1], AdapterRender(screen, true));
        if (blinking_) Upload(layers_[0], AdapterRender(screen, false));
        // Remembered last, so that if an upload throws, the screen still counts as changed at the
        // next Update.
        shown_.Remember(screen);
    }
    if (redraw_) {
        redraw_ = false;
        return PictureChange::Whole;
    }
    return changed ? PictureChange::Parts : PictureChange::None;
}

// The renderer draws the whole picture every time.
void GpuPresenter::Show(bool blink_visible, bool /*whole*/) {
    // Drawn in full because SDL does not keep the back buffer's content after a present.
    Draw(blink_visible);
    SDL_RenderPresent(renderer_.get());
    counters_.CountPicture();
}

void GpuPresenter::TargetsReset() {
    // Only textures used as drawing targets lose their content here; the uploaded screens remain
    // and the pictures are rebuilt from them.
    for (Layer& layer : layers_) layer.picture_stale = true;
}

void GpuPresenter::DeviceReset() {
    // All textures are lost with the device, and so is what shown_ says has been uploaded.
    layers_ = {};
    enlarged_.reset();
    shown_.valid = false;
}

void GpuPresenter::Upload(Layer& layer, const RgbImage& image) {
    if (!layer.screen || screen_w_ != image.width || screen_h_ != image.height) {
        // A new screen size makes both layers useless, as screen_w_ and screen_h_ hold for the two
        // together. If only this layer lacks its texture, the other one is kept.
        if (screen_w_ != image.width || screen_h_ != image.height) layers_ = {};
        layer.screen.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                             image.width, image.height));
        if (!layer.screen) ThrowSdlError("SDL texture");
        SDL_SetTextureScaleMode(layer.screen.get(), SDL_ScaleModeNearest);
        screen_w_ = image.width;
        screen_h_ = image.height;
    }
    SDL_UpdateTexture(layer.screen.get(), nullptr, image.pixels.data(), image.width * 4);
    layer.picture_stale = true;
}

// The screen is first enlarged by whole factors with sharp pixels, then
// brought to the picture size with smoothing: the 200- and 350-line modes
// reach 4:3 without rows of uneven height and without a blur. The finished
// picture is kept, so showing it again (a blink, an uncovered window) is a
// plain copy.
void GpuPresenter::Draw(bool blink_visible) {
    SDL_Renderer* renderer = renderer_.get();
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const SDL_Rect dest = FitPicture(out_w, out_h);
    // Without blinking, layers_[0] may hold an older screen and must not be shown.
    Layer& layer = layers_[blink_visible || !blinking_ ? 1 : 0];
    // Black borders only where the picture leaves some (full screen on a
    // screen that is not 4:3); elsewhere the picture covers everything.
    if (!layer.screen || dest.w != out_w || dest.h != out_h) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // This also keeps the divisions below from a zero screen size, since a layer with a texture
    // implies that the size is set.
    if (!layer.screen || dest.w <= 0 || dest.h <= 0) return;
    // Rounded up, so the smoothing step only ever shrinks: a 640x200 screen for a 1440x1080
    // picture gets factors 3 and 6, is enlarged to 1920x1200 and then reduced.
    const int kx = std::max(1, CeilDiv(dest.w, screen_w_));
    const int ky = std::max(1, CeilDiv(dest.h, screen_h_));
    const bool exact = kx * screen_w_ == dest.w && ky * screen_h_ == dest.h;
    // When whole factors fit exactly, as 640x480 into 1280x960, a single sharp copy is enough.
    if (exact || SDL_RenderTargetSupported(renderer) != SDL_TRUE) {
        SDL_RenderCopy(renderer, layer.screen.get(), nullptr, &dest);
        return;
    }
    const TargetState picture = KeepTarget(renderer, layer.picture, dest.w, dest.h, SDL_ScaleModeNearest);
    if (picture == TargetState::Missing) {
        SDL_RenderCopy(renderer, layer.screen.get(), nullptr, &dest);
        return;
    }
    if (layer.picture_stale || picture == TargetState::New) {
        // One texture serves both layers, as its content is needed only until the next copy. Its
        // linear mode does the smoothing when it is copied into the picture.
        if (KeepTarget(renderer, enlarged_, kx * screen_w_, ky * screen_h_, SDL_ScaleModeLinear) !=
            TargetState::Missing) {
            SDL_SetRenderTarget(renderer, enlarged_.get());
            SDL_RenderCopy(renderer, layer.screen.get(), nullptr, nullptr);
            SDL_SetRenderTarget(renderer, layer.picture.get());
            SDL_RenderCopy(renderer, enlarged_.get(), nullptr, nullptr);
        } else {
            SDL_SetRenderTarget(renderer, layer.picture.get());
            SDL_RenderCopy(renderer, layer.screen.get(), nullptr, nullptr);
        }
        // Back to the window, or the final copy would be drawn into the texture.
        SDL_SetRenderTarget(renderer, nullptr);
        layer.picture_stale = false;
    }
    SDL_RenderCopy(renderer, layer.picture.get(), nullptr, &dest);
}

RgbImage GpuPresenter::ReadBack(bool blink_visible) {
    Draw(blink_visible);
    RgbImage image;
    SDL_GetRendererOutputSize(renderer_.get(), &image.width, &image.height);
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    // Read before any present, while the back buffer still holds what Draw made.
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(), image.width * 4) !=
        0) {
        ThrowSdlError("SDL read-back");
    }
    redraw_ = true;
    return image;
}

}  // namespace velunis
