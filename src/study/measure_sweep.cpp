// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/measure_sweep.h"

#include <string>

#include "expr/round_for_display.h"
#include "platform/checked_math.h"
#include "platform/number_format.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/integral_limits.h"
#include "study/study_helpers.h"

namespace velunis {

bool SweepMeasure(Velunis& v, const FreshValues& f, PieceRule rule, CurvePoint from, CurvePoint end,
                  const SweepLine& line) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    const float lower = from.x;
    const std::string blanks(static_cast<size_t>(line.blanks), ' ');
    WriteAt(io, s.TextRows, 1, line.opening);
    BoundedTotal sum;
    float shown = 0;
    // The steps run from the lower limit to the first sample abscissa beyond
    // it, from sample to sample, and from the last one before the upper limit to it.
    const LimitSweep sweep(v, from.x, end.x);
    for (int k = sweep.first;; k += s.PlotStep) {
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
        const StepMeasure step = MeasureStep(f, rule, from, to, kStepTolerance);
        if (!ReportStepEnd(v, step, line.no_image)) return false;
        sum.Add(step);
        // The limits as single precision holds them.
        if (from.x == lower) sum.bound += LimitRounding(rule, from, to);
        if (last) sum.bound += LimitRounding(rule, to, from);
        if (!CheckedStoreFloat(v.faults, sum.total, shown)) {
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
        from = to;
    }
    PrintTotalBound(v, shown, sum.bound, line.total_column, line.bound_needs_room);
    io.WriteText(blanks);
    s.AbortFlag = kAbortNone;
    return true;
}

void PrintTotalBound(Velunis& v, float shown, double bound, int total_column, bool needs_room) {
    Platform& io = v.io;
    const ProgramState& s = v.state;
    const float printed = PrintedBound(shown, bound);
    if (!(printed > 0)) return;
    const std::string beside = "±" + FormatNumber(printed);
    if (!needs_room || io.CursorColumn() + static_cast<int>(beside.size()) < s.PromptColumn) {
        Write(io, beside);
    } else {
        // The print menu would cover the bound (40 columns): fewer digits.
        io.MoveCursor(s.TextRows, total_column);
        io.WriteNumber(RoundForDisplay(RoundedToBound(shown, printed)));
    }
}

}  // namespace velunis
