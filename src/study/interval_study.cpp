// SPDX-License-Identifier: GPL-2.0-or-later
#include <array>
#include <cmath>
#include <string>

#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "numeric/enclosed_sign.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/integral_limits.h"
#include "study/one_function_studies.h"
#include "study/result_values.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// What each option proves of the segment that ends at a column: the sign
// of f' (rise, fall) or of f'' (concavity, convexity) on the whole of it,
// on enclosures of the function, so a segment is drawn thick only where
// the curve does what the option says, and neither the rounding of the
// samples nor their steepness decides it.
struct OptionTest {
    char option;
    int order;
    int sign;
};
constexpr std::array<OptionTest, 4> kTests{{{'B', 1, 1}, {'C', 1, -1}, {'D', 2, 1}, {'E', 2, -1}}};

const OptionTest* TestOf(const std::string& option) {
    for (const OptionTest& t : kTests) {
        if (option.size() == 1 && option[0] == t.option) return &t;
    }
    return nullptr;
}

}  // namespace

void IntervalStudy(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    const SampleStore& d = v.samples;
    const OptionTest* test = TestOf(v.study.ChosenOption);
    const int slot = StudySlot(v);
    const int step = s.PlotStep;
    const FreshFunction h = FreshSlot(v, slot);
    // The legend beside the title shows the colour of the marked intervals.
    DrawVirtualLineIn(v, 500, 8, 600, 8, s.MarkerColour);
    WriteAt(io, s.TextRows, 1, "x=");
    for (int k = kFirstPlotColumn + step; k <= kLastPlotColumn - step; k += step) {
        const float m = d.SampleValue(slot, k);
        SaveColumnStrip(v, k);
        DrawCursorLine(v, k, m);
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return;
        io.MoveCursor(s.TextRows, 3);
        io.WriteNumber(RoundForDisplay(ColumnX(s, static_cast<float>(k))));
        io.WriteText(std::string(6, ' '));
        // The segment from the column before, drawn between its two samples.
        const bool thick = test != nullptr && d.SampleMark(slot, k - step) != 'N' && d.SampleMark(slot, k) != 'N' &&
                           DerivativeSignProved(h, ColumnX(s, static_cast<float>(k - step)),
                                                ColumnX(s, static_cast<float>(k)), test->order, test->sign);
        v.study.Thickened[static_cast<size_t>(k - kFirstPlotColumn)] = thick ? 1 : 0;
        if (thick) MarkCurveSegment(v, k);
        RestoreColumnStrip(v, k);
        io.PaceStep();
    }
    ClearPromptLine(v);
    s.AbortFlag = kAbortNone;
}

}  // namespace velunis
