// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace velunis {

// The PC speaker's beep: a short square tone. Sounds through the first
// audio device SDL can open; without one the beep is silent, and one line
// on standard error says so.

constexpr int kBeepHz = 800;
constexpr int kBeepMs = 150;

// One beep as signed 16-bit mono samples at `rate_hz`, faded in and out over
// a few milliseconds so it starts and ends without a click.
std::vector<int16_t> BeepSamples(int rate_hz);

class BeepSound {
public:
    BeepSound();
    ~BeepSound();
    BeepSound(const BeepSound&) = delete;
    BeepSound& operator=(const BeepSound&) = delete;

    void Play();
    bool HasDevice() const { return device_ != 0; }

private:
    void Open();

    SDL_AudioDeviceID device_ = 0;
    bool own_subsystem_ = false;
    int rate_hz_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace velunis
