#pragma once
#include "state/velunis.h"

namespace velunis {

// The draw command: axes and every non-empty function, sampled once per
// plot column into the sample store, then the study menu. Returns to the
// main form when the user leaves the menu or an interrupted drawing.
void DrawGraph(Velunis& v);

// Goes on with an interrupted drawing at the column after PlotX; the
// caller has put the graph back, shown and compiled the function of
// DrawSlot and set CalcStatus to 10.
void ResumeDrawing(Velunis& v);

// The segment between two samples under the clip band 20 < row < 380.
struct ClippedSegment {
    bool drawn;
    float from_row;
    float to_row;
};
ClippedSegment ClipSegment(float previous_row, float row);

}  // namespace velunis
