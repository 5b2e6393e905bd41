// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/text_out.h"
#include "plot/canvas.h"
#include "numeric/fresh_function.h"
#include "study/integral_limits.h"
#include "study/measure_sweep.h"
#include "study/result_values.h"
#include "study/study_helpers.h"
#include "study/two_function_studies.h"

namespace velunis {

namespace {

float ClampToBand(float row) { return std::clamp(row, 20.0f, 368.0f); }

// Both functions must have an image at a typed limit; each gets its marker.
bool BothHaveImage(Velunis& v, float x, int f1, int f2, const char* tail_f1, const char* tail_f2) {
    // F1 is marked before F2 is tried, so a limit where only F2 fails still leaves the marker of
    // F1 on the graph.
    float y = 0;
    if (!ImageAt(v, f1, x, y)) {
        ReportNoImage(v, x, tail_f1);
        return false;
    }
    DrawLimitMarker(v, x, y);
    if (!ImageAt(v, f2, x, y)) {
        ReportNoImage(v, x, tail_f2);
        return false;
    }
    DrawLimitMarker(v, x, y);
    return true;
}

}  // namespace

void AreaBetweenFunctions(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    FillStudySlots(v);
    const int f1 = v.study.StudySlots[1];
    const int f2 = v.study.StudySlots[2];
    WriteAt(io, 1, 1, "Càlcul de l'àrea entre les dues funcions");

    const TypedLimit lower = ReadLowerLimit(v, "Límit  inferior de la x:                ");
    if (lower.outcome != LimitOutcome::Accepted) return;
    if (!BothHaveImage(v, lower.x, f1, f2, ", NO TE IMATGE per a  F1 ", ", NO TE IMATGE per a  F2 ")) return;

    const TypedLimit upper = ReadUpperLimit(v, "Límit  superior de la x:              ", lower.x);
    if (upper.outcome != LimitOutcome::Accepted) return;
    if (!BothHaveImage(v, upper.x, f1, f2, ", NO TE IMATGE  per a  F1", ", NO TE IMATGE  per a  F2")) return;

    // |F1 - F2| from fresh values of both, over exactly a..b: the pieces
    // that hold a crossing are halved until the kink there is measured.
    const FreshFunction difference = FreshDifference(v, f1, f2);
    const FreshValues gap = [&](float x, float& y) {
        float diff = 0;
        if (!difference.ValueAt(x, diff)) return false;
        y = std::fabs(diff);
        return true;
    };
    CurvePoint from{lower.x, 0}, end{upper.x, 0};
    for (CurvePoint* limit : {&from, &end}) {
        if (!gap(limit->x, limit->y)) {  // both have values: their difference is beyond single precision
            ReportTooLarge(v, limit->x);
            return;
        }
    }
    // The area has always written its bound beside the total, room or not.
    SweepLine line{"Area= 0", 6, 14, ", NO TE IMATGE        ", false, false, {}, {}};
    line.sampled = [&](int k) { return d.SampleMark(f1, k) != 'N' && d.SampleMark(f2, k) != 'N'; };
    line.mark = [&](int k) {
        const float column = static_cast<float>(k);
        DrawVirtualLineIn(v, column, ClampToBand(VirtualY(s, d.SampleValue(f1, k))), column,
                          ClampToBand(VirtualY(s, d.SampleValue(f2, k))), s.MarkerColour);
    };
    SweepMeasure(v, gap, difference, MeasureKind::Between, from, end, line);
}

}  // namespace velunis
