// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/tones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velunis {

namespace {
constexpr double kToneAmplitude = 6000;  // as loud as the beep
constexpr double kClickAmplitude = 9000;
constexpr double kClickMs = 4;
constexpr double kClickHz = 2000;
constexpr double kFadeMs = 3;
}  // namespace

std::vector<int16_t> ToneSamples(const ToneSequence& tones, int rate_hz) {
    const double per_step = tones.step_ms * rate_hz / 1000.0;
    const auto total = static_cast<size_t>(std::llround(per_step * static_cast<double>(tones.steps.size())));
    std::vector<int16_t> samples(total, 0);
    // At least one sample, so that 1 / fade stays finite; at 48000 Hz a full ramp takes 144
    // samples.
    const double fade = std::max(1.0, kFadeMs * rate_hz / 1000.0);
    const double click_len = kClickMs * rate_hz / 1000.0;
    double phase = 0;
    double level = 0;  // the envelope, 0 to 1
    for (size_t s = 0; s < tones.steps.size(); ++s) {
        const ToneStep& step = tones.steps[s];
        // Rounded from the step index rather than summed, so fractions don't pile up: at 66.15
        // samples a step, three steps begin at 0, 66 and 132 and the last ends at 198.
        const auto begin = static_cast<size_t>(std::llround(per_step * static_cast<double>(s)));
        const auto end = std::min(total, static_cast<size_t>(std::llround(per_step * static_cast<double>(s + 1))));
        const double target = step.hz > 0 ? 1.0 : 0.0;
        for (size_t i = begin; i < end; ++i) {
            level += std::clamp(target - level, -1.0 / fade, 1.0 / fade);
            double value = 0;
            // In silence the phase stands still, so the last sine value is held and sinks to zero
            // with level.
            if (step.hz > 0) phase += 2 * std::numbers::pi * step.hz / rate_hz;
            if (level > 0) value = kToneAmplitude * level * std::sin(phase);
            const double since = static_cast<double>(i - begin);
            if (step.click && since < click_len) {
                // Counts half periods: at 48000 Hz samples 0 to 11 are high, 12 to 23 low.
                const bool high = std::fmod(since * kClickHz * 2 / rate_hz, 2.0) < 1.0;
                value += high ? kClickAmplitude : -kClickAmplitude;
            }
            samples[i] = static_cast<int16_t>(std::clamp(value, -32767.0, 32767.0));
        }
        // Dropping whole turns leaves the sine unchanged and keeps phase small over a long
        // sequence.
        phase = std::fmod(phase, 2 * std::numbers::pi);
    }
    return samples;
}

}  // namespace velunis
