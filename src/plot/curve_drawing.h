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
ClippedSegment ClipSegment(float previous_row, float row);

}  // namespace velunis
