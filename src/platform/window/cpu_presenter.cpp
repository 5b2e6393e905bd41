// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/cpu_presenter.h"

#include <cstring>

#include "platform/window/sdl_ptr.h"

namespace velunis {

namespace {

// Draws the screen into a CPU picture and copies it to the window's surface. Update fits the
// picture to the surface and keeps the changed rectangles in changed_; Show then pushes those or
// the whole picture, so it relies on the Update before it. ReadBack pushes the whole picture and
// copies the surface. The surface is fetched anew each time, because SDL invalidates the old one
// when the window is resized.
SDL_Surface* WindowSurface(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) ThrowSdlError("SDL window surface");
    return surface;
}

}  // namespace

PictureChange CpuPresenter::Update(const Adapter& screen) {
    const SDL_Surface* surface = WindowSurface(window_);
    bool resized = false;
    // The stored size starts at -1, so the first Update also takes this path and reports Whole.
    if (surface->w != surface_w_ || surface->h != surface_h_) {
        surface_w_ = surface->w;
        surface_h_ = surface->h;
        picture_dest_ = FitPicture(surface_w_, surface_h_);
        picture_.Resize(picture_dest_.w, picture_dest_.h);
        resized = true;
    }
    changed_ = picture_.Update(screen);
    if (resized) return PictureChange::Whole;
    return changed_.empty() ? PictureChange::None : PictureChange::Parts;
}

void CpuPresenter::Show(bool blink_visible, bool whole) { Push(changed_, whole, blink_visible); }

void CpuPresenter::Push(const std::vector<PixelRect>& rects, bool whole, bool blink_visible) {
    SDL_Surface* surface = WindowSurface(window_);
    const std::vector<uint32_t>& pixels = picture_.Pixels(blink_visible);
    if (picture_.Width() <= 0 || picture_.Height() <= 0 || pixels.empty()) return;
    // The surface only borrows the pixels of picture_, without a copy, so it must be freed before
    // the picture changes again. The blits only read it, which is why the const_cast does no harm.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), picture_.Width(), picture_.Height(),
                                           32, picture_.Width() * 4, SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) ThrowSdlError("SDL surface");
    std::vector<SDL_Rect> pushed;
    if (whole) {
        // Black borders only where the picture leaves some (full screen on a
        // screen that is not 4:3).
        if (picture_dest_.w != surface->w || picture_dest_.h != surface->h) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        }
        // A copy, because SDL_BlitSurface writes the clipped rectangle back into its destination
        // argument.
        SDL_Rect dest = picture_dest_;
        SDL_BlitSurface(source, nullptr, surface, &dest);
    } else {
        for (const PixelRect& r : rects) {
            SDL_Rect from{r.x, r.y, r.w, r.h};
            // Changed rectangles count from the picture's corner, the surface from the window's:
            // with the picture at x 240, a rectangle at x 8 lands at 248.
            SDL_Rect to{picture_dest_.x + r.x, picture_dest_.y + r.y, r.w, r.h};
            SDL_BlitSurface(source, &from, surface, &to);
            pushed.push_back(SDL_Rect{picture_dest_.x + r.x, picture_dest_.y + r.y, r.w, r.h});
        }
    }
    SDL_FreeSurface(source);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, pushed.data(), static_cast<int>(pushed.size()));
    }
    counters_.CountPicture();
}

RgbImage CpuPresenter::ReadBack(bool blink_visible) {
    // This also updates the window and counts as a picture.
    Push({}, true, blink_visible);
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(WindowSurface(window_), SDL_PIXELFORMAT_RGB888, 0);
    if (copy == nullptr) ThrowSdlError("SDL read-back");
    RgbImage image;
    image.width = copy->w;
    image.height = copy->h;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    // Row by row, as the surface's pitch may be longer than the width times 4 bytes, while the
    // image has no padding.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width)],
                    static_cast<const uint8_t*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch,
                    static_cast<size_t>(image.width) * 4);
    }
    SDL_FreeSurface(copy);
    return image;
}

}  // namespace velunis
