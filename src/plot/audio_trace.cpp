// SPDX-License-Identifier: GPL-2.0-or-later
#include "plot/audio_trace.h"

#include <algorithm>
#include <cmath>

namespace velunis {

// Turns the stored samples of the first slot that has a text into tones, one per plotted column,
// which PlayAudioTrace hands to the platform unless the list is empty.
ToneSequence AudioTrace(const Velunis& v) {
    const ProgramState& s = v.state;
    ToneSequence tones;
    int slot = kFirstSlot;
    while (slot <= kLastSlot && s.FieldText[static_cast<size_t>(slot)].empty()) ++slot;
    // A PlotStep below 1 would keep the column loop from ending, and the negated comparison also
    // turns away a NaN bound.
    if (slot > kLastSlot || s.CurvesDrawn < 1 || s.PlotStep < 1 || !(s.YUpper > s.YLower)) return tones;
    // An interrupted drawing of this, the only curve, is heard as far as it went.
    int last_column = kLastPlotColumn;
    if (s.CurvesDrawn == 1 && s.GraphState != 2 && std::isfinite(s.PlotX)) {
        last_column = std::clamp(static_cast<int>(std::lround(s.PlotX)), kFirstPlotColumn, kLastPlotColumn);
    }
    const float range = s.YUpper - s.YLower;
    bool heard_before = false;
    float before = 0;
    for (int c = kFirstPlotColumn; c <= last_column; c += s.PlotStep) {
        const float y = v.samples.SampleValue(slot, c);
        const bool heard = v.samples.SampleMark(slot, c) != 'N' && y >= s.YLower && y <= s.YUpper;
        ToneStep step;
        if (heard) {
            // Equal steps in y give equal pitch ratios: halfway up the range is 220 * 4^0.5 = 440
            // Hz.
            step.hz = kTraceLowHz * std::pow(kTraceHighHz / kTraceLowHz, (y - s.YLower) / range);
            // Samples -1, 0, 1 click once, on reaching 0, as a zero before matches neither case.
            step.click = heard_before && ((before < 0 && y >= 0) || (before > 0 && y <= 0));
        }
        tones.steps.push_back(step);
        heard_before = heard;
        before = y;
    }
    tones.step_ms = kTraceMs / static_cast<double>(tones.steps.size());
    return tones;
}

void PlayAudioTrace(Velunis& v) {
    const ToneSequence tones = AudioTrace(v);
    if (!tones.steps.empty()) v.io.PlayTones(tones);
}

}  // namespace velunis
