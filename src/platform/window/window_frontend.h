// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>

#include "platform/adapter.h"
#include "platform/frontend.h"

namespace velunis {

// The SDL2 window: shows the emulated screen as a 4:3 picture, turns the
// keyboard into PC keys, sounds the beep and paces the drawing loops so a
// person can watch them.

// How the picture reaches the window. Software: made on the CPU and pushed
// to the window's own framebuffer, only the changed rectangles (what a
// machine without a graphics processor affords). Gpu: through SDL's
// accelerated renderer. Auto: Gpu when the machine has a graphics device
// whose OpenGL is not a software rasterizer, else Software.
enum class RendererChoice { Auto, Gpu, Software };

struct WindowOptions {
    int pace_ms_per_column = -1;  // -1: about one second per curve of 600 columns; 0: no pacing
    // Auto also looks at the environment variable VELUNIS_RENDERER (auto, gpu, software).
    RendererChoice renderer = RendererChoice::Auto;
};

// "auto", "gpu", "software"; false for any other name.
bool RendererChoiceOf(const char* name, RendererChoice& choice);

// Opens the window; throws std::runtime_error with SDL's message when no
// window can be opened.
std::unique_ptr<Frontend> MakeWindowFrontend(const WindowOptions& options);

// Whether the window draws through the accelerated renderer (false: on the
// CPU). `window` must come from MakeWindowFrontend.
bool WindowUsesGpu(Frontend& window);

// The picture the window shows, read back from its renderer at the size of
// the window's drawing area (for checks of the window itself). `window` must
// come from MakeWindowFrontend.
RgbImage WindowPicture(Frontend& window);

}  // namespace velunis
