// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/study_helpers.h"

#include <string>

#include "platform/text_out.h"
#include "plot/canvas.h"
#include "ui/boxes.h"

namespace velunis {

// Lists the filled function fields and handles the cursor line. FillStudySlots must run before
// StudySlot means anything. A strip is saved before DrawCursorLine and restored after it; buffer 5
// holds one strip at a time.
int FillStudySlots(Velunis& v) {
    int n = 0;
    for (int i = kFirstSlot; i <= kLastSlot; ++i) {
        // Counting up first leaves entry 0 unused; entries past the returned count keep their old
        // values.
        if (!v.state.FieldText[static_cast<size_t>(i)].empty()) v.study.StudySlots[static_cast<size_t>(++n)] = i;
    }
    return n;
}

int StudySlot(const Velunis& v) { return v.study.StudySlots[1]; }

void SaveColumnStrip(Velunis& v, int column) {
    int16_t px = 0;
    if (!PixelX(v, static_cast<float>(column), px)) return;
    v.io.KeepRect(px, 0, px, v.state.MaxPixelRow, v.state.ImageBuffer[5]);
}

void RestoreColumnStrip(Velunis& v, int column) {
    int16_t px = 0;
    if (!PixelX(v, static_cast<float>(column), px)) return;
    v.io.PutBackRect(px, 0, v.state.ImageBuffer[5]);
}

void DrawCursorLine(Velunis& v, int column, float value) {
    const float c = static_cast<float>(column);
    DrawVirtualLineIn(v, c, VirtualY(v.state, value), c, v.state.OriginY, v.state.MarkerColour);
}

}  // namespace velunis
