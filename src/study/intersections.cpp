// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <string>

#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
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
        io.WriteNumber(RoundForDisplay(ColumnX(s, static_cast<float>(k))));
        io.WriteText(std::string(6, ' '));
        CheckEscape(v);
        if (s.AbortFlag == 1) return;
        io.PaceStep();

        const float f_prev = d.SampleValue(f_slot, k - step);
        const float g_prev = d.SampleValue(g_slot, k - step);
        const float dk = f - g;
        const float d_prev = f_prev - g_prev;
        const bool candidate = (d_prev > 0 && dk < 0) || (d_prev < 0 && dk > 0) || f == g;
        const bool defined = d.SampleMark(f_slot, k - step) != 'N' && d.SampleMark(f_slot, k) != 'N' &&
                             d.SampleMark(g_slot, k - step) != 'N' && d.SampleMark(g_slot, k) != 'N';
        // The unit bound rejects sign changes across a jump of either function.
        if (!(candidate && std::fabs(dk) < s.YUnit && defined)) {
            RestoreColumnStrip(v, k);
            continue;
        }
        float x = 0;
        float y = 0;
        float delta = 0;
        if (f != g) {
            x = RoundForDisplay(ColumnX(s, static_cast<float>(2 * k - step) / 2.0f));
            y = RoundForDisplay((f + f_prev) / 2.0f);
            delta = (std::fabs(dk) + std::fabs(d_prev)) / 2.0f;
        } else {
            x = RoundForDisplay(ColumnX(s, static_cast<float>(k)));
            y = RoundForDisplay(f);
        }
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
        if (s.AbortFlag == 1) return;
        ClearPromptLine(v);
        WriteAt(io, s.TextRows, 1, "x=");
    }
    ClearPromptLine(v);
    if (s.AbortFlag == 0) {
        io.Beep();
        v.handoffs.PrintMenu(v);
    }
}

}  // namespace velunis
