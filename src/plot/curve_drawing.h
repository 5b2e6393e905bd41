// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The draw command: axes and every non-empty function, sampled once per
// plot column into the sample store. True when every curve was drawn (the
// study menu comes next), false when the user left an interrupted drawing.
bool DrawGraph(Velunis& v);

// Goes on with an interrupted drawing at the column after PlotX; the
// caller has put the graph back, shown and compiled the function of
// DrawSlot and set CalcStatus to 10. True when every curve was drawn.
bool ResumeDrawing(Velunis& v);

// The segment between two samples under the clip band 20 < row < 380.
struct ClippedSegment {
    bool drawn;
    float from_row;
    float to_row;
};
// Inline: the drawing loop clips a segment every column.
inline ClippedSegment ClipSegment(float previous_row, float row) {
    const auto inside = [](float r) { return r > 20 && r < 380; };
    const float p = previous_row;
    const float r = row;
    if (inside(p) && inside(r)) return {true, p, r};
    if (p <= 20 && inside(r)) return {true, 20, r};
    if (inside(p) && r <= 20) return {true, p, 20};
    if (p >= 380 && inside(r)) return {true, 380, r};
    if (inside(p) && r >= 380) return {true, p, 380};
    return {false, p, r};
}

}  // namespace velunis
