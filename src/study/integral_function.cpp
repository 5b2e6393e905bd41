// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>

#include "expr/round_for_display.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/derived_graphs.h"
#include "study/integral_limits.h"
#include "study/one_function_studies.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// One pass of the integral function away from the start column: +1 to the
// right edge, -1 to the left one. Each step adds (or, going left, takes
// away) the rectangle of the sample it reaches. False when the pass stopped
// at a column without image (message shown) or the user chose the menu.
bool IntegratePass(Velunis& v, DerivedGraph& graph, int start, int direction, int value_column) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    const int slot = StudySlot(v);
    const int step = s.PlotStep * direction;
    // The message of the forward pass keeps one blank more.
    const char* no_image = direction > 0 ? ", NO TE IMATGE         " : ", NO TE IMATGE        ";
    float total = 0, previous = 0;
    for (int k = start + step; k >= kFirstPlotColumn && k <= kLastPlotColumn; k += step) {
        const float x = ColumnX(s, static_cast<float>(k));
        if (v.samples.SampleMark(slot, k) == 'N') {
            WriteAt(io, s.TextRows - 1, 1, std::string(12, ' '));
            ReportNoImage(v, x, no_image);
            return false;
        }
        io.MoveCursor(s.TextRows - 1, 3);
        io.WriteNumber(RoundForDisplay(x));
        io.WriteText("      ");
        const float strip = v.samples.SampleValue(slot, k) * static_cast<float>(s.PlotStep) * s.XUnit / s.UnitPixels;
        total = direction > 0 ? total + strip : total - strip;
        io.MoveCursor(s.TextRows, value_column);
        io.WriteNumber(RoundForDisplay(total));
        v.study.ResultY[static_cast<size_t>(k - kFirstPlotColumn)] = total;
        graph.Mark(k) = ' ';
        CheckEscape(v);
        if (s.AbortFlag == 1) return false;
        const float from = VirtualY(s, previous);
        const float to = VirtualY(s, total);
        if (RowOnCanvas(from) || RowOnCanvas(to)) {
            DrawVirtualLineIn(v, static_cast<float>(k - step), from, static_cast<float>(k), to, s.SecondColour);
        }
        previous = total;
        // The running value shows only while its step lasts.
        io.MoveCursor(s.TextRows, value_column);
        io.WriteText(std::string(14, ' '));
        io.PaceStep();
    }
    return true;
}

}  // namespace

void IntegralFunctionStudy(Velunis& v) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    Write(io, "Funció  Integral");
    const TypedLimit start = ReadLowerLimit(v, "Valor inicial de la x:", 24);
    if (start.outcome != LimitOutcome::Accepted) return;
    const float x0 = start.x;
    float y0 = 0;
    if (!ImageAt(v, StudySlot(v), x0, y0)) {
        ReportNoImage(v, x0, ", NO TE IMATGE         ");
        return;
    }
    DrawLimitMarker(v, x0, y0);
    const int first = FirstColumnAtOrAfter(v, x0);
    DerivedGraph graph;
    graph.start_x = x0;
    WriteAt(io, s.TextRows - 1, 1, "⌠");
    WriteAt(io, s.TextRows, 1, "⌡");
    io.WriteNumber(x0);
    Write(io, "f(x) dx = 0");
    // The running value replaces the " 0" just written.
    const int value_column = io.CursorColumn() - 2;
    v.study.ResultY[static_cast<size_t>(first - kFirstPlotColumn)] = 0;
    graph.Mark(first) = ' ';
    if (!IntegratePass(v, graph, first, 1, value_column)) return;
    if (!IntegratePass(v, graph, first, -1, value_column)) return;
    WriteAt(io, s.TextRows - 1, 2, " x     ");
    ShowDerivedGraph(v, graph);
}

}  // namespace velunis
