// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/text_out.h"
#include "plot/canvas.h"
#include "numeric/fresh_function.h"
#include "study/integral_limits.h"
#include "study/measure_sweep.h"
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

}  // namespace

void IntegralStudy(Velunis& v, bool arc_length) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    const Measure& measure = arc_length ? kArcLength : kIntegral;
    const int slot = StudySlot(v);
    Write(io, measure.title);

    const TypedLimit lower = ReadLowerLimit(v, "Límit  inferior de la x:");
    if (lower.outcome != LimitOutcome::Accepted) return;
    float ya = 0;
    if (!ImageAt(v, slot, lower.x, ya)) {
        ReportNoImage(v, lower.x, ", NO TE IMATGE        ");
        return;
    }
    DrawLimitMarker(v, lower.x, ya);

    const TypedLimit upper = ReadUpperLimit(v, "Límit  superior de la x:                ", lower.x);
    if (upper.outcome != LimitOutcome::Accepted) return;
    float yb = 0;
    if (!ImageAt(v, slot, upper.x, yb)) {
        ReportNoImage(v, upper.x, ", NO TE IMATGE         ");
        return;
    }
    DrawLimitMarker(v, upper.x, yb);

    const FreshFunction f(s.FieldText[static_cast<size_t>(slot)]);
    SweepLine line{measure.total, kTotalColumn, 9, ", NO TE IMATGE         ", true, true, {}, {}};
    line.sampled = [&](int k) { return v.samples.SampleMark(slot, k) != 'N'; };
    line.mark = [&](int k) {
        if (arc_length) {
            MarkCurveSegment(v, k);
        } else {
            HatchColumn(v, k, v.samples.SampleValue(slot, k));
        }
    };
    SweepMeasure(v, f.Values(), f, arc_length ? MeasureKind::Length : MeasureKind::Integral, {lower.x, ya},
                 {upper.x, yb}, line);
}

}  // namespace velunis
