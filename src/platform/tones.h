// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <vector>

namespace velunis {

// A sound made of equal steps, each a tone (or silence) and perhaps a click
// at its start: the audio trace of a curve, one step per plotted column.
struct ToneStep {
    float hz = 0;        // 0: silence
    bool click = false;  // a short click at the start of the step
};

struct ToneSequence {
    double step_ms = 0;
    std::vector<ToneStep> steps;
    int64_t DurationMs() const { return static_cast<int64_t>(step_ms * static_cast<double>(steps.size()) + 0.5); }
};

// The sequence as signed 16-bit mono samples at `rate_hz`: sine tones whose
// phase runs on across steps (no click where the pitch moves), faded in and
// out where a tone starts or stops, and a click as a short burst of a
// square wave. The window and the page play the same samples.
std::vector<int16_t> ToneSamples(const ToneSequence& tones, int rate_hz);

}  // namespace velunis
