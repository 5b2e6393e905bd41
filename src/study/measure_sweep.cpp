// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/measure_sweep.h"

#include <algorithm>
#include <string>
#include <vector>

#include "expr/round_for_display.h"
#include "platform/checked_math.h"
#include "platform/number_format.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/integral_limits.h"
#include "study/study_helpers.h"

namespace velunis {

bool SweepMeasure(Velunis& v, const FreshValues& f, const FreshFunction& h, MeasureKind kind, CurvePoint from,
                  CurvePoint end, const SweepLine& line) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    const std::string blanks(static_cast<size_t>(line.blanks), ' ');
    WriteAt(io, s.TextRows, 1, line.opening);
    // The steps run from the lower limit to the first sample abscissa beyond
    // it, from sample to sample, and from the last one before the upper limit
    // to it; the measure of all of them is enclosed at once, so the pieces
    // go where the function needs them.
    const LimitSweep sweep(v, from.x, end.x);
    std::vector<double> breaks{from.x};
    for (int k = sweep.first; k <= sweep.last; k += s.PlotStep) breaks.push_back(ColumnX(s, static_cast<float>(k)));
    breaks.push_back(end.x);
    const EnclosedMeasure measure = MeasureEnclosed(h, kind, breaks);
    Interval sum = Interval::Point(0);
    float shown = 0;
    size_t step = 0;
    for (int k = sweep.first;; k += s.PlotStep, ++step) {
        const bool last = k > sweep.last;
        CurvePoint to = end;
        if (!last) {
            to.x = ColumnX(s, static_cast<float>(k));
            if (!line.sampled(k) || !f(to.x, to.y)) {
                ReportNoImage(v, line.rounds_no_image_x ? RoundForDisplay(to.x) : to.x, line.no_image);
                return false;
            }
            line.mark(k);
        }
        if (step >= measure.steps.size()) {
            ReportMeasureEnd(v, measure.end, static_cast<float>(measure.at), line.no_image);
            return false;
        }
        sum = sum + measure.steps[step];
        if (!CheckedStoreFloat(v.faults, sum.Mid(), shown)) {
            ReportTooLarge(v, to.x);
            return false;
        }
        io.MoveCursor(s.TextRows, line.total_column);
        io.WriteNumber(RoundForDisplay(shown));
        if (last) break;
        io.WriteText(blanks);
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return false;
        io.PaceStep();
    }
    PrintTotalBound(v, sum, line.total_column, line.bound_needs_room);
    io.WriteText(blanks);
    s.AbortFlag = kAbortNone;
    return true;
}

void PrintTotalBound(Velunis& v, Interval total, int total_column, bool needs_room) {
    const EnclosedDigits digits = DigitsOfEnclosure(total.Mid(), (total.hi - total.lo) / 2);
    if (!(digits.bound > 0)) return;
    // The total again, with the digits its bound leaves right.
    v.io.MoveCursor(v.state.TextRows, total_column);
    WriteEnclosed(v, total, needs_room);
}

void WriteEnclosed(Velunis& v, Interval value, bool needs_room) {
    Platform& io = v.io;
    const EnclosedDigits digits = DigitsOfEnclosure(value.Mid(), (value.hi - value.lo) / 2);
    io.WriteNumber(digits.value);
    if (!(digits.bound > 0)) return;
    // The bound beside the digits where the print menu leaves room (40
    // columns have none).
    const std::string beside = "±" + FormatNumber(digits.bound);
    if (!needs_room || io.CursorColumn() + static_cast<int>(beside.size()) < v.state.PromptColumn) Write(io, beside);
}

}  // namespace velunis
