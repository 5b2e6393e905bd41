// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/inflection_walk.h"

#include "platform/checked_math.h"
#include "study/scan_columns.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// The concavity changes at j when the second difference has one sign
// before j and the other after it, with D(i) = Y(i) - Y(i + s).
bool ConcavityChanges(Velunis& v, int slot, int j, int s) {
    float d[4] = {};
    for (int i = 0; i < 4; ++i) {
        const int col = j + (i - 2) * s;
        if (!CheckedSub(v.faults, SampleAt(v, slot, col), SampleAt(v, slot, col + s), d[i])) return false;
    }
    return (d[0] < d[1] && d[2] > d[3]) || (d[0] > d[1] && d[2] < d[3]);
}

}  // namespace

InflectionWalkResult InflectionWalk(Velunis& v, int start) {
    const int slot = StudySlot(v);
    const int s = v.state.PlotStep;
    InflectionWalkResult r;
    int j = start;
    // D(j + s) needs the sample at j + 2s: where that is past the samples
    // the walk ends as it does at a step that is too large.
    while (j + 2 * s <= kLastPlotColumn) {
        if (!IsDefined(v, slot, j - s) || !IsDefined(v, slot, j) || !IsDefined(v, slot, j + s)) break;
        if (!ConcavityChanges(v, slot, j, s)) break;
        r.found = true;
        j += s;
    }
    r.last = j;
    int16_t xcol = 0;
    CheckedToInt16(v.faults, (start - s + j) / 2.0, xcol);   // halves to the even column
    r.xcol = xcol;
    return r;
}

}  // namespace velunis
