// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <string>

#include "expr/round_for_display.h"
#include "platform/checked_math.h"
#include "platform/number_format.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "numeric/fresh_function.h"
#include "study/integral_limits.h"
#include "study/one_function_studies.h"
#include "numeric/quadrature.h"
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
    const PieceRule rule = arc_length ? PieceRule::Length : PieceRule::Area;
    WriteAt(io, s.TextRows, 1, measure.total);
    BoundedTotal sum;
    float shown = 0;
    // The steps run from a to the first sample abscissa beyond it, from
    // sample to sample, and from the last one before b to b.
    const LimitSweep sweep(v, lower.x, upper.x);
    CurvePoint from{lower.x, ya};
    for (int k = sweep.first; ; k += s.PlotStep) {
        const bool last = k > sweep.last;
        CurvePoint to{upper.x, yb};
        if (!last) {
            to.x = ColumnX(s, static_cast<float>(k));
            if (v.samples.SampleMark(slot, k) == 'N' || !f.ValueAt(to.x, to.y)) {
                ReportNoImage(v, RoundForDisplay(to.x), ", NO TE IMATGE         ");
                return;
            }
            if (arc_length) {
                MarkCurveSegment(v, k);
            } else {
                HatchColumn(v, k, v.samples.SampleValue(slot, k));
            }
        }
        const StepMeasure step = MeasureStep(f.Values(), rule, from, to, kStepTolerance);
        if (!ReportStepEnd(v, step, ", NO TE IMATGE         ")) return;
        sum.Add(step);
        // The limits as single precision holds them.
        if (from.x == lower.x) sum.bound += LimitRounding(rule, from, to);
        if (last) sum.bound += LimitRounding(rule, to, from);
        if (!CheckedStoreFloat(v.faults, sum.total, shown)) {
            ReportTooLarge(v, to.x);
            return;
        }
        io.MoveCursor(s.TextRows, kTotalColumn);
        io.WriteNumber(RoundForDisplay(shown));
        if (last) break;
        io.WriteText(std::string(9, ' '));
        CheckEscape(v);
        if (s.AbortFlag == 1) return;
        io.PaceStep();
        from = to;
    }
    const float bound = PrintedBound(shown, sum.bound);
    if (bound > 0) {
        const std::string beside = "±" + FormatNumber(bound);
        if (io.CursorColumn() + static_cast<int>(beside.size()) < s.PromptColumn) {
            Write(io, beside);
        } else {
            // The print menu would cover the bound (40 columns): fewer digits.
            io.MoveCursor(s.TextRows, kTotalColumn);
            io.WriteNumber(RoundForDisplay(RoundedToBound(shown, bound)));
        }
    }
    io.WriteText(std::string(9, ' '));
    s.AbortFlag = 0;
}

}  // namespace velunis
