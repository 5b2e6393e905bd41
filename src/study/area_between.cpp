// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <string>

#include "expr/round_for_display.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/integral_limits.h"
#include "study/study_helpers.h"
#include "study/two_function_studies.h"

namespace velunis {

namespace {

float ClampToBand(float row) { return std::clamp(row, 20.0f, 368.0f); }

// Both functions must have an image at a typed limit; each gets its marker.
bool BothHaveImage(Velunis& v, float x, int f1, int f2, const char* tail_f1, const char* tail_f2) {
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

// One trapezoid of the difference over a step, taken in absolute value.
void AddStep(Velunis& v, float f, float f_prev, float g, float g_prev, float& area) {
    FaultHandler& faults = v.faults;
    const ProgramState& s = v.state;
    float sum_f = 0, sum_g = 0, diff = 0, step = 0;
    if (!CheckedAdd(faults, f, f_prev, sum_f) || !CheckedAdd(faults, g, g_prev, sum_g)) return;
    if (!CheckedSub(faults, sum_f, sum_g, diff)) return;
    if (!CheckedMul(faults, std::fabs(diff), static_cast<float>(s.PlotStep), step)) return;
    if (!CheckedDiv(faults, step, 2.0f * 40.0f, step)) return;
    if (!CheckedMul(faults, step, s.XUnit, step)) return;
    CheckedAdd(faults, area, step, area);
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
    const int start = FirstColumnAtOrAfter(v, lower.x);

    const TypedLimit upper = ReadUpperLimit(v, "Límit  superior de la x:              ", lower.x);
    if (upper.outcome != LimitOutcome::Accepted) return;
    if (!BothHaveImage(v, upper.x, f1, f2, ", NO TE IMATGE  per a  F1", ", NO TE IMATGE  per a  F2")) return;
    const int end = FirstColumnAtOrAfter(v, upper.x);

    float area = 0;
    WriteAt(io, s.TextRows, 1, "Area= 0");
    const int step = s.PlotStep;
    for (int k = start + step; k <= end; k += step) {
        if (d.SampleMark(f1, k) == 'N' || d.SampleMark(f2, k) == 'N') {
            ReportNoImage(v, ColumnX(s, static_cast<float>(k)), ", NO TE IMATGE        ");
            return;
        }
        const float f = d.SampleValue(f1, k);
        const float g = d.SampleValue(f2, k);
        const float column = static_cast<float>(k);
        DrawVirtualLineIn(v, column, ClampToBand(VirtualY(s, f)), column, ClampToBand(VirtualY(s, g)), s.MarkerColour);
        AddStep(v, f, d.SampleValue(f1, k - step), g, d.SampleValue(f2, k - step), area);
        io.MoveCursor(s.TextRows, 6);
        io.WriteNumber(RoundForDisplay(area));
        io.WriteText(std::string(14, ' '));
        CheckEscape(v);
        if (s.AbortFlag == 1) return;
        io.PaceStep();
    }
    s.AbortFlag = 0;
}

}  // namespace velunis
