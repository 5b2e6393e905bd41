// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>

#include "expr/round_for_display.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/derived_graphs.h"
#include "numeric/fresh_function.h"
#include "study/integral_limits.h"
#include "study/one_function_studies.h"
#include "numeric/quadrature.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

float& ResultYAt(Velunis& v, int column) { return v.study.ResultY[static_cast<size_t>(column - kFirstPlotColumn)]; }

// The integral of f from one point to another, either way round, by the
// rule of the definite integral; false (message shown) when it has none.
bool Signed(Velunis& v, const FreshFunction& f, CurvePoint from, CurvePoint to, const char* no_image, double& value) {
    const bool forward = from.x <= to.x;
    const StepMeasure step =
        MeasureStep(f.Values(), PieceRule::Area, forward ? from : to, forward ? to : from, kStepTolerance);
    if (!ReportStepEnd(v, step, no_image)) return false;
    value = forward ? step.value : -step.value;
    return true;
}

// The texts and direction of one pass away from the start.
struct Pass {
    int direction;         // +1 to the right edge, -1 to the left one
    const char* no_image;  // the message of the forward pass keeps one blank more
};
constexpr Pass kForward{1, ", NO TE IMATGE         "};
constexpr Pass kBackward{-1, ", NO TE IMATGE        "};

// One pass of the integral function from `origin` (the start x, or the
// first column at or after it) over the columns from `first` on. Each step
// adds the integral over it, from fresh values, to the value at the
// origin. False when the pass stopped at a point without image or where
// the integral does not settle (message shown), or the user chose the menu.
bool IntegratePass(Velunis& v, const FreshFunction& f, DerivedGraph& graph, const Pass& pass, CurvePoint origin,
                   double origin_value, int first, float drawn_from, int value_column) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    const int slot = StudySlot(v);
    const int step = s.PlotStep * pass.direction;
    double total = origin_value;
    float previous = drawn_from;
    CurvePoint from = origin;
    for (int k = first; k >= kFirstPlotColumn && k <= kLastPlotColumn; k += step) {
        CurvePoint to{ColumnX(s, static_cast<float>(k)), 0};
        if (v.samples.SampleMark(slot, k) == 'N' || !f.ValueAt(to.x, to.y)) {
            WriteAt(io, s.TextRows - 1, 1, std::string(12, ' '));
            ReportNoImage(v, to.x, pass.no_image);
            return false;
        }
        io.MoveCursor(s.TextRows - 1, 3);
        io.WriteNumber(RoundForDisplay(to.x));
        io.WriteText("      ");
        double piece = 0;
        if (!Signed(v, f, from, to, pass.no_image, piece)) {
            WriteAt(io, s.TextRows - 1, 1, std::string(12, ' '));
            return false;
        }
        total += piece;
        float value = 0;
        if (!CheckedStoreFloat(v.faults, total, value)) {
            WriteAt(io, s.TextRows - 1, 1, std::string(12, ' '));
            ReportTooLarge(v, to.x);
            return false;
        }
        io.MoveCursor(s.TextRows, value_column);
        io.WriteNumber(RoundForDisplay(value));
        ResultYAt(v, k) = value;
        graph.Mark(k) = ' ';
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return false;
        const float row_from = VirtualY(s, previous);
        const float row_to = VirtualY(s, value);
        if (RowOnCanvas(row_from) || RowOnCanvas(row_to)) {
            DrawVirtualLineIn(v, static_cast<float>(k - step), row_from, static_cast<float>(k), row_to, s.SecondColour);
        }
        previous = value;
        from = to;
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
    // The start column lies at or just after x0: its value is the integral
    // over that part step.
    const FreshFunction f(s.FieldText[static_cast<size_t>(StudySlot(v))]);
    const CurvePoint origin{x0, y0};
    CurvePoint column{ColumnX(s, static_cast<float>(first)), 0};
    double part = 0;
    float at_first = 0;
    if (v.samples.SampleMark(StudySlot(v), first) == 'N' || !f.ValueAt(column.x, column.y)) {
        ReportNoImage(v, column.x, kForward.no_image);
        return;
    }
    if (!Signed(v, f, origin, column, kForward.no_image, part)) return;
    if (!CheckedStoreFloat(v.faults, part, at_first)) {
        ReportTooLarge(v, column.x);
        return;
    }
    v.study.ResultY[static_cast<size_t>(first - kFirstPlotColumn)] = at_first;
    graph.Mark(first) = ' ';
    if (!IntegratePass(v, f, graph, kForward, column, part, first + s.PlotStep, at_first, value_column)) return;
    if (!IntegratePass(v, f, graph, kBackward, origin, 0, first - s.PlotStep, at_first, value_column)) return;
    WriteAt(io, s.TextRows - 1, 2, " x     ");
    ShowDerivedGraph(v, graph);
}

}  // namespace velunis
