// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>

#include "platform/adapter.h"
#include "platform/frontend.h"

namespace velunis {

// The SDL2 window: shows the emulated screen as a 4:3 picture, turns the
// keyboard into PC keys, sounds the beep and paces the drawing loops so a
// person can watch them.

struct WindowOptions {
    int scale = 2;                 // window size: 640x480 times this (made smaller to fit the desktop)
    int pace_ms_per_column = -1;   // -1: about one second per curve of 600 columns; 0: no pacing
};

// Opens the window; throws std::runtime_error with SDL's message when no
// window can be opened.
std::unique_ptr<Frontend> MakeWindowFrontend(const WindowOptions& options);

// The picture the window shows, read back from its renderer at the size of
// the window's drawing area (for checks of the window itself). `window` must
// come from MakeWindowFrontend.
RgbImage WindowPicture(Frontend& window);

}  // namespace velunis
