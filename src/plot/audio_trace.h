// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"
#include "platform/tones.h"

namespace velunis {

// The first drawn function heard from left to right: one step per plotted
// column, its pitch rising with y over the Y range (two octaves, evenly in
// pitch), silent where the function has no value or is off the graph, and
// a click where the curve crosses the X axis. Made from the sample store,
// so it is what the graph shows. Empty when no curve is drawn.
constexpr double kTraceMs = 3000;
constexpr float kTraceLowHz = 220;   // y at the bottom of the Y range
constexpr float kTraceHighHz = 880;  // y at the top
ToneSequence AudioTrace(const Velunis& v);

// Plays the audio trace; Esc stops it.
void PlayAudioTrace(Velunis& v);

}  // namespace velunis
