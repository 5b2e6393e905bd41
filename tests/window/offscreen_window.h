// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "platform/adapter.h"
#include "platform/window/sdl_ptr.h"

namespace velunis {

// SDL's offscreen video driver, so the presenters' tests need no display;
// the window's framebuffer in plain memory, as the window asks for it.
class OffscreenVideo {
public:
    OffscreenVideo() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        up_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~OffscreenVideo() {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    OffscreenVideo(const OffscreenVideo&) = delete;
    OffscreenVideo& operator=(const OffscreenVideo&) = delete;
    bool Up() const { return up_; }

private:
    bool up_ = false;
};

inline SdlPtr<SDL_Window> OpenTestWindow(int w, int h) {
    return SdlPtr<SDL_Window>(SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_RESIZABLE));
}

// The accelerated renderer where there is one, else SDL's own software
// renderer, as the window does when the GPU is asked for.
inline SdlPtr<SDL_Renderer> OpenTestRenderer(SDL_Window* window) {
    SdlPtr<SDL_Renderer> renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    return renderer;
}

inline uint32_t PixelAt(const RgbImage& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] & 0xFFFFFF;
}

// The picture's pixel at the centre of a text cell, in a 640x480 picture.
inline SDL_Point CellCentre(int row, int col) { return {col * 8 + 4, (row * 16 + 8) * 480 / 400}; }

// A text screen of blank blue paper with full blocks at the cells given.
struct Block {
    int row = 0;
    int col = 0;
    uint8_t fg = 7;  // 16 and above blinks
};
inline Adapter BlockScreen(std::initializer_list<Block> blocks) {
    Adapter screen;
    for (TextCell& cell : screen.pages[0]) cell = {' ', 7, 1};
    for (const Block& b : blocks) screen.pages[0][static_cast<size_t>(b.row * kTextCols + b.col)] = {0xDB, b.fg, 1};
    return screen;
}

// A VGA screen of one colour.
inline Adapter PlainVgaScreen(uint8_t colour) {
    Adapter screen;
    AdapterSetMode(screen, kModeVga);
    for (uint8_t& pixel : screen.pixels) pixel = colour;
    return screen;
}

}  // namespace velunis
