// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "numeric/enclosed_features.h"
#include "study/scan_columns.h"
#include "study/result_values.h"
#include "study/study_helpers.h"
#include "study/two_function_studies.h"

namespace velunis {

namespace {

// The vertical scanner at plot column k: from the curve point nearer to the
// X axis down or up to the axis in MarkerColour, and between the two curves
// in AxisColour. Rows are pixels, not clamped: the screen clips them.
void DrawScanner(Velunis& v, int k, float f, float g) {
    const ProgramState& s = v.state;
    const float r1 = VirtualY(s, f) / s.YScale;
    const float r2 = VirtualY(s, g) / s.YScale;
    const float hi = std::max(r1, r2);
    const float lo = std::min(r1, r2);
    const float axis = s.OriginY / s.YScale;
    const float nearer = std::fabs(hi - axis) >= std::fabs(lo - axis) ? lo : hi;
    int16_t px = 0, p_near = 0, p_axis = 0, p_lo = 0, p_hi = 0;
    if (!PixelX(v, static_cast<float>(k), px)) return;
    if (CheckedToInt16(v.faults, nearer, p_near) && CheckedToInt16(v.faults, axis, p_axis)) {
        v.io.DrawLine(px, p_near, px, p_axis, s.MarkerColour);
    }
    if (CheckedToInt16(v.faults, lo, p_lo) && CheckedToInt16(v.faults, hi, p_hi)) {
        v.io.DrawLine(px, p_lo, px, p_hi, v.samples.AxisColour);
    }
}

// The points where the two curves meet, settled on one enclosure of their
// difference before the sweep, each at the first sampled column at or after it.
struct Meeting {
    int k = 0;
    Bracket at;
};

std::vector<Meeting> Meetings(const Velunis& v, const FreshFunction& difference) {
    const ProgramState& s = v.state;
    const int step = s.PlotStep;
    const int first = kFirstPlotColumn + step, last = kLastPlotColumn - step;
    std::vector<Meeting> out;
    const double a = ColumnX(s, static_cast<float>(first - step)), b = ColumnX(s, static_cast<float>(last));
    for (const Bracket& at : EnclosedRoots(difference, a, b, SampleStepX(s))) {
        const double column = ColumnOfX(s, static_cast<float>(at.hi));
        const int k = kFirstPlotColumn + step * static_cast<int>(std::ceil((column - kFirstPlotColumn) / step - 1e-6));
        out.push_back({std::clamp(k, first, last), at});
    }
    return out;
}

}  // namespace

void IntersectionStudy(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    StudyState& st = v.study;
    SampleStore& d = v.samples;
    ClearPromptLine(v);
    FillStudySlots(v);
    const int f_slot = st.StudySlots[1];
    const int g_slot = st.StudySlots[2];
    WriteAt(io, 1, 1, "Punts de Tall  ");
    WriteAt(io, s.TextRows, 1, "x=");
    st.ListReady = 1;
    st.ErrorDY = 0.001f;
    const int step = s.PlotStep;
    const FreshFunction f = FreshSlot(v, f_slot), g = FreshSlot(v, g_slot);
    const FreshFunction difference = FreshDifference(v, f_slot, g_slot);
    const std::vector<Meeting> meetings = difference.Compiled() ? Meetings(v, difference) : std::vector<Meeting>{};
    std::vector<bool> taken(kPlotColumns, false);
    size_t next = 0;
    for (int k = kFirstPlotColumn + step; k <= kLastPlotColumn - step; k += step) {
        const size_t index = static_cast<size_t>(k - kFirstPlotColumn);
        st.ResultY[index] = 0;
        st.ResultX[index] = 0;
        if (d.SampleMark(f_slot, k) != 'N') d.SampleMark(f_slot, k) = ' ';
        SaveColumnStrip(v, k);
        DrawScanner(v, k, d.SampleValue(f_slot, k), d.SampleValue(g_slot, k));
        io.MoveCursor(s.TextRows, 3);
        io.WriteNumber(ShownResultX(v, ColumnX(s, static_cast<float>(k))));
        io.WriteText(std::string(6, ' '));
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return;
        io.PaceStep();

        if (next >= meetings.size() || meetings[next].k != k) {
            RestoreColumnStrip(v, k);
            continue;
        }
        // Several points of one step keep their order in the list: the
        // earlier ones go to the columns before.
        size_t count = 0;
        while (next + count < meetings.size() && meetings[next + count].k == k) ++count;
        for (size_t i = 0; i < count; ++i, ++next) {
            const Bracket& at = meetings[next].at;
            const int c = FreeResultColumn(v, taken, f_slot, k, k - static_cast<int>(count - 1 - i), true);
            // More points than columns to keep them: the rest are not listed.
            if (c < 0) continue;
            taken[static_cast<size_t>(c - kFirstPlotColumn)] = true;
            const float x = ShownResultX(v, static_cast<float>(at.Mid()));
            RaiseErrorDX(v, std::max(std::fabs(x - at.lo), std::fabs(at.hi - x)));
            // The y of the first curve over the bracket; δy holds both curves there.
            const Interval fy = EncloseOver(f, at.lo, at.hi).value, gy = EncloseOver(g, at.lo, at.hi).value;
            const float y = ShownResultY(v, static_cast<float>(fy.Mid()));
            const Interval both = Hull(fy, gy);
            RaiseErrorDY(v, static_cast<float>(std::max(std::fabs(y - both.lo), std::fabs(both.hi - y))));
            io.MoveCursor(s.TextRows, 3);
            io.WriteNumber(x);
            Write(io, " y= ");
            io.WriteNumber(y);
            io.WriteText(std::string(5, ' '));
            st.ResultX[static_cast<size_t>(c - kFirstPlotColumn)] = x;
            st.ResultY[static_cast<size_t>(c - kFirstPlotColumn)] = y;
            d.SampleMark(f_slot, c) = 'C';
            ContinueOrMenu(v);
            if (s.AbortFlag == kAbortLeft) return;
            ClearPromptLine(v);
            WriteAt(io, s.TextRows, 1, "x=");
        }
    }
    ClearPromptLine(v);
    if (s.AbortFlag == kAbortNone) {
        io.Beep();
        v.handoffs.PrintMenu(v);
    }
}

}  // namespace velunis
