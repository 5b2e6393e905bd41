// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <vector>

#include "platform/adapter.h"

namespace velunis {

// What a front-end's picture was last made from, so that it skips the work
// when nothing on the emulated screen changed.
struct ShownScreen {
    bool valid = false;
    int16_t mode = kTextMode;
    uint8_t cga1_background = 0;
    TextPage page{};
    std::vector<uint8_t> pixels;

    bool Same(const Adapter& screen) const {
        return valid && mode == screen.mode && cga1_background == screen.cga1_background && page == screen.pages[0] &&
               pixels == screen.pixels;
    }
    void Remember(const Adapter& screen) {
        valid = true;
        mode = screen.mode;
        cga1_background = screen.cga1_background;
        page = screen.pages[0];
        pixels = screen.pixels;
    }
};

}  // namespace velunis
