// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/tones.h"

namespace velunis {

// The PC speaker's beep: a short square tone. Sounds through the first
// audio device SDL can open; without one the beep is silent, and one line
// on standard error says so. The device is opened at a beep and closed
// again when it has been quiet a while: an open device keeps a thread
// feeding it silence every few milliseconds.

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
    // The same device plays the audio trace; Stop drops what is queued.
    void PlayTones(const ToneSequence& tones);
    void Stop();
    // Closes the device once it has been quiet for kQuietCloseMs; returns the
    // milliseconds until it would (-1 when no device is open), for the
    // caller's next wake-up.
    int64_t CloseWhenQuiet(uint64_t now_ms);

private:
    static constexpr int64_t kQuietCloseMs = 2000;
    void Open();
    // Opens the device if it is not open; false when there is none.
    bool Ready();
    void Close();

    SDL_AudioDeviceID device_ = 0;
    bool own_subsystem_ = false;
    bool unavailable_ = false;  // opening failed once; said so, not tried again
    uint64_t last_play_ms_ = 0;
    int rate_hz_ = 0;
    std::vector<int16_t> samples_;
};

}  // namespace velunis
