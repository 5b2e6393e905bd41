// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/presenter.h"

namespace velunis {

SDL_Rect FitPicture(int out_w, int out_h) {
    int w = out_w;
    int h = out_w * kPictureHeight / kPictureWidth;
    // Too tall means the height limits instead: 1920x1080 gives h = 1440, so h = 1080, w = 1440, x
    // = 240.
    if (h > out_h) {
        h = out_h;
        w = out_h * kPictureWidth / kPictureHeight;
    }
    return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

}  // namespace velunis
