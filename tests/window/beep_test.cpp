// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/beep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace velunis {
namespace {

TEST(BeepTest, SamplesAreAShortTone) {
    for (int rate_hz : {22050, 44100, 48000}) {
        const std::vector<int16_t> s = BeepSamples(rate_hz);
        ASSERT_EQ(s.size(), static_cast<size_t>(rate_hz * kBeepMs / 1000)) << rate_hz;
        int sign_changes = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            if ((s[i - 1] < 0) != (s[i] < 0)) ++sign_changes;
        }
        // Two sign changes per period of the tone.
        const int expected = 2 * kBeepHz * kBeepMs / 1000;
        EXPECT_NEAR(sign_changes, expected, 2) << rate_hz;
        // Starts and ends at rest, loud in between.
        EXPECT_EQ(s.front(), 0);
        EXPECT_LT(std::abs(s.back()), 100);
        EXPECT_GT(std::abs(s[s.size() / 2]), 3000);
    }
}

// Whatever the machine's sound, opening it says at most one line; on a
// machine without a sound card ALSA alone would write eight.
TEST(BeepTest, OpeningTheSoundWritesOneLineAtMost) {
    for (const char* driver : {"alsa", "dummy", "nosuchdriver"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        ::testing::internal::CaptureStderr();
        {
            BeepSound beep;
            beep.Play();
            beep.Play();
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << driver << ":\n" << err;
    }
    unsetenv("SDL_AUDIODRIVER");
}

// The device is open only around beeps: none before the first, closed once
// quiet, open again at the next.
TEST(BeepTest, TheDeviceIsOpenOnlyAroundBeeps) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    BeepSound beep;
    EXPECT_EQ(beep.CloseWhenQuiet(SDL_GetTicks64()), -1);
    beep.Play();
    ASSERT_GT(beep.CloseWhenQuiet(SDL_GetTicks64()), 0) << "no dummy sound device";
    // Long after the beep, the device closes as soon as its queue has played.
    const uint64_t later = SDL_GetTicks64() + 60'000;
    const uint64_t give_up = SDL_GetTicks64() + 10'000;
    while (beep.CloseWhenQuiet(later) != -1 && SDL_GetTicks64() < give_up) SDL_Delay(10);
    EXPECT_EQ(beep.CloseWhenQuiet(later), -1);
    beep.Play();
    EXPECT_GT(beep.CloseWhenQuiet(SDL_GetTicks64()), 0);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace velunis
