// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "numeric/refine.h"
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

struct MeetingProbes {
    int f_slot, g_slot;
    FreshFunction f, g, difference;
};

// Where the two curves meet near column k: the difference of their samples
// is zero at k, changes sign from k - s to k, or touches zero between
// k - s and k + s; settled on the two functions themselves.
std::optional<float> MeetingNear(const Velunis& v, const MeetingProbes& p, int k) {
    const SampleStore& d = v.samples;
    const int step = v.state.PlotStep;
    auto defined = [&](int c) {
        return c <= kLastPlotColumn && d.SampleMark(p.f_slot, c) != 'N' && d.SampleMark(p.g_slot, c) != 'N';
    };
    auto x = [&](int c) { return ColumnX(v.state, static_cast<float>(c)); };
    auto diff = [&](int c) {
        float r = 0;
        return TrySub(d.SampleValue(p.f_slot, c), d.SampleValue(p.g_slot, c), r) ? r : 0.0f;
    };
    if (!defined(k - step) || !defined(k)) return std::nullopt;
    if (d.SampleValue(p.f_slot, k) == d.SampleValue(p.g_slot, k)) return x(k);
    ZeroSamples z{x(k - step), diff(k - step), x(k), diff(k)};
    if (defined(k + step)) {
        z.next = true;
        z.xn = x(k + step);
        z.n = diff(k + step);
    }
    return ZeroNear(p.difference, z);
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
    const MeetingProbes probes{f_slot, g_slot, FreshSlot(v, f_slot), FreshSlot(v, g_slot), FreshDifference(v, f_slot, g_slot)};
    for (int k = kFirstPlotColumn + step; k <= kLastPlotColumn - step; k += step) {
        const size_t index = static_cast<size_t>(k - kFirstPlotColumn);
        st.ResultY[index] = 0;
        st.ResultX[index] = 0;
        if (d.SampleMark(f_slot, k) != 'N') d.SampleMark(f_slot, k) = ' ';
        const float f = d.SampleValue(f_slot, k);
        const float g = d.SampleValue(g_slot, k);
        SaveColumnStrip(v, k);
        DrawScanner(v, k, f, g);
        io.MoveCursor(s.TextRows, 3);
        io.WriteNumber(ShownResultX(v, ColumnX(s, static_cast<float>(k))));
        io.WriteText(std::string(6, ' '));
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return;
        io.PaceStep();

        const std::optional<float> meeting = MeetingNear(v, probes, k);
        if (!meeting) {
            RestoreColumnStrip(v, k);
            continue;
        }
        const float x = ShownResultX(v, *meeting);
        const Evaluated fx = probes.f.At(x);
        const float y = ShownResultY(v, fx.defined ? fx.y : f);
        // The y shown against both curves at the x shown, and how much either
        // curve moves within the x bound.
        const float dx = st.ErrorDX;
        const float delta = std::max({LargestDistance(probes.f, y, {x, x - dx, x + dx}),
                                      LargestDistance(probes.g, y, {x, x - dx, x + dx})});
        if (delta > st.ErrorDY) st.ErrorDY = delta;
        io.MoveCursor(s.TextRows, 3);
        io.WriteNumber(x);
        Write(io, " y= ");
        io.WriteNumber(y);
        io.WriteText(std::string(5, ' '));
        st.ResultX[index] = x;
        st.ResultY[index] = y;
        d.SampleMark(f_slot, k) = 'C';
        ContinueOrMenu(v);
        if (s.AbortFlag == kAbortLeft) return;
        ClearPromptLine(v);
        WriteAt(io, s.TextRows, 1, "x=");
    }
    ClearPromptLine(v);
    if (s.AbortFlag == kAbortNone) {
        io.Beep();
        v.handoffs.PrintMenu(v);
    }
}

}  // namespace velunis
