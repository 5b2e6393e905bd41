// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include "platform/adapter.h"

namespace velunis {

// Every mode is shown as a 4:3 picture, as a PC monitor showed it.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

// Largest 4:3 rectangle centred in a drawing area of out_w x out_h.
SDL_Rect FitPicture(int out_w, int out_h);

// What an update of the picture asks to be shown.
enum class PictureChange {
    None,   // nothing changed
    Parts,  // some of the picture changed
    Whole,  // all of the window must be drawn again, changed or not
};

// How the picture of the emulated screen reaches the window. Both blink
// phases are kept up to date, so blinking only swaps which one is shown;
// when to show which phase is the front-end's business.
class Presenter {
public:
    virtual ~Presenter() = default;

    virtual bool UsesGpu() const = 0;
    // Before the first screen: a black drawing area where the window would
    // otherwise show whatever its memory held.
    virtual void ShowBlank() = 0;
    // Brings both blink phases of the picture up to `screen`.
    virtual PictureChange Update(const Adapter& screen) = 0;
    // Whether the screen of the last Update has text that blinks visibly.
    virtual bool Blinking() const = 0;
    // Puts the picture of the last Update in the window, in the phase where
    // blinking text shows (blink_visible) or not (the same picture when no
    // text blinks); `whole`: all of the window, else only what that Update
    // changed.
    virtual void Show(bool blink_visible, bool whole) = 0;
    // The picture in the phase asked, read back from the window at the size
    // of its drawing area (for checks of the window itself).
    virtual RgbImage ReadBack(bool blink_visible) = 0;
    // SDL's renderer lost the content of its drawing targets, or its whole
    // device with every texture (nothing to do without a renderer).
    virtual void TargetsReset() {}
    virtual void DeviceReset() {}
};

}  // namespace velunis
