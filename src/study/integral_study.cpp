// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <string>

#include "expr/round_for_display.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/integral_limits.h"
#include "study/one_function_studies.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// The texts of the two measures: title, and the start of the total line.
struct Measure {
    const char* title;
    const char* total;
};
constexpr Measure kIntegral{"Integral definida entre dos punts ", "Integral definida = 0"};
constexpr Measure kArcLength{"Integral de línia entre dos punts", "Integral de línia = 0"};

// The number of the total line replaces the blank before its first "0".
constexpr int kTotalColumn = 20;

// One hatching line of the integral: from the sample at plot column k,
// kept inside the marker band, to the X axis.
void HatchColumn(Velunis& v, int k, float y) {
    const ProgramState& s = v.state;
    const float column = static_cast<float>(k);
    const float row = std::clamp(VirtualY(s, y), 20.0f, 368.0f);
    DrawVirtualLineIn(v, column, row, column, s.OriginY, s.MarkerColour);
}

// The trapezoid over one sample step; false when the step faults.
bool Trapezoid(Velunis& v, float y_prev, float y, float& area) {
    const ProgramState& s = v.state;
    FaultHandler& f = v.faults;
    float sum = 0, scaled = 0, halved = 0;
    return CheckedAdd(f, y, y_prev, sum) && CheckedMul(f, sum, static_cast<float>(s.PlotStep), scaled) &&
           CheckedDiv(f, scaled, 2.0f * s.UnitPixels, halved) && CheckedMul(f, halved, s.XUnit, area);
}

// The chord of the curve over one sample step; false when the step faults.
bool Chord(Velunis& v, float y_prev, float y, float& length) {
    const ProgramState& s = v.state;
    FaultHandler& f = v.faults;
    const float delta = static_cast<float>(s.PlotStep) * s.XUnit / s.UnitPixels;
    float rise = 0, rise2 = 0, sum = 0;
    if (!CheckedSub(f, y, y_prev, rise) || !CheckedMul(f, rise, rise, rise2) ||
        !CheckedAdd(f, delta * delta, rise2, sum)) {
        return false;
    }
    length = std::sqrt(sum);
    return true;
}

}  // namespace

void IntegralStudy(Velunis& v, bool arc_length) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    const SampleStore& d = v.samples;
    const Measure& measure = arc_length ? kArcLength : kIntegral;
    const int slot = StudySlot(v);
    Write(io, measure.title);

    const TypedLimit lower = ReadLowerLimit(v, "Límit  inferior de la x:");
    if (lower.outcome != LimitOutcome::Accepted) return;
    float y = 0;
    if (!ImageAt(v, slot, lower.x, y)) {
        ReportNoImage(v, lower.x, ", NO TE IMATGE        ");
        return;
    }
    DrawLimitMarker(v, lower.x, y);
    const int start = FirstColumnAtOrAfter(v, lower.x);

    const TypedLimit upper = ReadUpperLimit(v, "Límit  superior de la x:                ", lower.x);
    if (upper.outcome != LimitOutcome::Accepted) return;
    if (!ImageAt(v, slot, upper.x, y)) {
        ReportNoImage(v, upper.x, ", NO TE IMATGE         ");
        return;
    }
    DrawLimitMarker(v, upper.x, y);
    const int end = FirstColumnAtOrAfter(v, upper.x);

    float total = 0;
    WriteAt(io, s.TextRows, 1, measure.total);
    const int step = s.PlotStep;
    for (int k = start + step; k <= end; k += step) {
        if (d.SampleMark(slot, k) == 'N') {
            ReportNoImage(v, RoundForDisplay(ColumnX(s, static_cast<float>(k))), ", NO TE IMATGE         ");
            return;
        }
        const float y_prev = d.SampleValue(slot, k - step);
        const float y_k = d.SampleValue(slot, k);
        float piece = 0;
        if (arc_length) {
            if (Chord(v, y_prev, y_k, piece)) CheckedAdd(v.faults, total, piece, total);
            MarkCurveSegment(v, k);
        } else {
            HatchColumn(v, k, y_k);
            if (Trapezoid(v, y_prev, y_k, piece)) CheckedAdd(v.faults, total, piece, total);
        }
        io.MoveCursor(s.TextRows, kTotalColumn);
        io.WriteNumber(RoundForDisplay(total));
        io.WriteText(std::string(9, ' '));
        CheckEscape(v);
        if (s.AbortFlag == 1) return;
        io.PaceStep();
    }
    s.AbortFlag = 0;
}

}  // namespace velunis
