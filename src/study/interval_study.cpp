// SPDX-License-Identifier: GPL-2.0-or-later
#include <array>
#include <cmath>
#include <string>

#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/integral_limits.h"
#include "study/one_function_studies.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// The local test of each option on three neighbouring samples, left, middle
// and right. The concavity tests leave out steps of a whole Y unit or more,
// the jumps beside a vertical asymptote.
using LocalTest = bool (*)(float l, float m, float r, float unit);

// The two steps l - m and m - r; false when either is beyond single
// precision (such a column is not marked).
bool Steps(float l, float m, float r, float& before, float& after) {
    return TrySub(l, m, before) && TrySub(m, r, after);
}
bool Gentle(float before, float after, float unit) { return std::fabs(before) < unit && std::fabs(after) < unit; }
bool Rising(float l, float m, float r, float) { return l < m && m < r; }
bool Falling(float l, float m, float r, float) { return l > m && m > r; }
bool Concave(float l, float m, float r, float unit) {
    float before = 0, after = 0;
    return Steps(l, m, r, before, after) && before > after && Gentle(before, after, unit);
}
bool Convex(float l, float m, float r, float unit) {
    float before = 0, after = 0;
    return Steps(l, m, r, before, after) && before < after && Gentle(before, after, unit);
}

struct OptionTest {
    char option;
    LocalTest holds;
};
constexpr std::array<OptionTest, 4> kTests{{{'B', Rising}, {'C', Falling}, {'D', Concave}, {'E', Convex}}};

LocalTest TestOf(const std::string& option) {
    for (const OptionTest& t : kTests) {
        if (option.size() == 1 && option[0] == t.option) return t.holds;
    }
    return nullptr;
}

}  // namespace

void IntervalStudy(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    const SampleStore& d = v.samples;
    const LocalTest holds = TestOf(v.study.ChosenOption);
    const int slot = StudySlot(v);
    const int step = s.PlotStep;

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
        const bool defined =
            d.SampleMark(slot, k - step) != 'N' && d.SampleMark(slot, k) != 'N' && d.SampleMark(slot, k + step) != 'N';
        if (defined && holds != nullptr &&
            holds(d.SampleValue(slot, k - step), m, d.SampleValue(slot, k + step), s.YUnit)) {
            MarkCurveSegment(v, k);
        }
        RestoreColumnStrip(v, k);
        io.PaceStep();
    }
    ClearPromptLine(v);
    s.AbortFlag = kAbortNone;
}

}  // namespace velunis
