// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "expr/round_for_display.h"
#include "numeric/enclosed_measure.h"
#include "numeric/fresh_function.h"
#include "numeric/quadrature.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/derived_graphs.h"
#include "study/integral_limits.h"
#include "study/measure_sweep.h"
#include "study/one_function_studies.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

float& ResultYAt(Velunis& v, int column) { return v.study.ResultY[static_cast<size_t>(column - kFirstPlotColumn)]; }

// The texts and direction of one pass away from the start.
struct Pass {
    int direction;         // +1 to the right edge, -1 to the left one
    const char* no_image;  // the message of the forward pass keeps one blank more
};
constexpr Pass kForward{1, ", NO TE IMATGE         "};
constexpr Pass kBackward{-1, ", NO TE IMATGE        "};

// The running value is blanked over at least this many cells at the end of
// each step (more where a bound follows it).
constexpr int kValueBlanks = 14;

// The columns of a pass from `first` on, one step apart, to the plot edge.
std::vector<int> PassColumns(const ProgramState& s, const Pass& pass, int first) {
    std::vector<int> columns;
    for (int k = first; k >= kFirstPlotColumn && k <= kLastPlotColumn; k += s.PlotStep * pass.direction)
        columns.push_back(k);
    return columns;
}

// The integral from `origin` over the columns of a pass, one enclosure a
// step, the first step from the origin to the first column. A backward
// pass is measured on h(-x), so that its steps, and where it may end,
// come in the order the pass reads them.
EnclosedMeasure MeasurePass(const ProgramState& s, const FreshFunction& f, const Pass& pass, float origin,
                            const std::vector<int>& columns, int evaluation_cap) {
    const double sign = pass.direction;
    std::vector<double> breaks{sign * origin};
    for (const int k : columns) breaks.push_back(sign * ColumnX(s, static_cast<float>(k)));
    // Past the last column (an XRight beyond it) the part step runs back.
    if (breaks.size() > 1 && breaks[1] < breaks[0]) std::swap(breaks[0], breaks[1]);
    // Every column's value is a partial sum, the first of them close to
    // zero: the whole pass is made as tight as the finest digits need.
    const double tight = NegligibleBound(0);
    const FreshFunction h = pass.direction > 0 ? f : f.Mirrored();
    EnclosedMeasure m = MeasureEnclosed(h, MeasureKind::Integral, breaks, evaluation_cap, tight);
    // A measure that ends early stops tightening there, but the pass shows
    // every step before the end: those are measured again on their own.
    int spent = m.evaluations;
    while (m.end != EnclosedMeasure::End::Done && !m.steps.empty() && spent < evaluation_cap) {
        const std::vector<double> before(breaks.begin(), breaks.begin() + static_cast<long>(m.steps.size()) + 1);
        EnclosedMeasure again = MeasureEnclosed(h, MeasureKind::Integral, before, evaluation_cap - spent, tight);
        spent += again.evaluations;
        if (again.end == EnclosedMeasure::End::Done) {
            m.steps = std::move(again.steps);
            break;
        }
        m = std::move(again);
    }
    m.evaluations = spent;
    return m;
}

// The point where a pass's measure ended, on the axis of x.
float EndOf(const EnclosedMeasure& m, const Pass& pass) { return static_cast<float>(pass.direction * m.at); }

// One pass of the integral function over `columns` (the start column's
// value already known, or none). F at each column is `origin_value` plus
// the measure's steps up to it, signed by the pass's direction. False when
// the pass stopped at a point without image or where the integral
// diverges (message shown), or the user chose the menu.
bool IntegratePass(Velunis& v, const FreshFunction& f, DerivedGraph& graph, const Pass& pass,
                   const EnclosedMeasure& measure, size_t first_step, Interval origin_value,
                   const std::vector<int>& columns, float drawn_from, int value_column) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    const int slot = StudySlot(v);
    const int step = s.PlotStep * pass.direction;
    Interval sum = Interval::Point(0);
    float previous = drawn_from;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int k = columns[i];
        CurvePoint to{ColumnX(s, static_cast<float>(k)), 0};
        if (v.samples.SampleMark(slot, k) == 'N' || !f.ValueAt(to.x, to.y)) {
            WriteAt(io, s.TextRows - 1, 1, std::string(12, ' '));
            ReportNoImage(v, to.x, pass.no_image);
            return false;
        }
        io.MoveCursor(s.TextRows - 1, 3);
        io.WriteNumber(RoundForDisplay(to.x));
        io.WriteText("      ");
        const size_t n = first_step + i;
        if (n >= measure.steps.size()) {
            ReportMeasureEnd(v, measure.end, EndOf(measure, pass), pass.no_image);
            WriteAt(io, s.TextRows - 1, 1, std::string(12, ' '));
            return false;
        }
        sum = sum + measure.steps[n];
        const Interval at = origin_value + (pass.direction > 0 ? sum : -sum);
        float value = 0;
        if (!CheckedStoreFloat(v.faults, at.Mid(), value)) {
            WriteAt(io, s.TextRows - 1, 1, std::string(12, ' '));
            ReportTooLarge(v, to.x);
            return false;
        }
        io.MoveCursor(s.TextRows, value_column);
        WriteEnclosed(v, at, true);
        const int written = io.CursorColumn() - value_column;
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
        // The running value shows only while its step lasts.
        io.MoveCursor(s.TextRows, value_column);
        io.WriteText(std::string(static_cast<size_t>(std::max(kValueBlanks, written)), ' '));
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
    const FreshFunction f(s.FieldText[static_cast<size_t>(StudySlot(v))]);
    CurvePoint column{ColumnX(s, static_cast<float>(first)), 0};
    if (v.samples.SampleMark(StudySlot(v), first) == 'N' || !f.ValueAt(column.x, column.y)) {
        ReportNoImage(v, column.x, kForward.no_image);
        return;
    }
    // The start column lies at or just after x0: its value is the integral
    // over that part step, the forward measure's first step. The two passes
    // share one cost: the forward one may take its share of the width, the
    // backward one what is left.
    const std::vector<int> forward = PassColumns(s, kForward, first);
    const std::vector<int> backward = PassColumns(s, kBackward, first - s.PlotStep);
    const int cap = MeasureEvaluationCap(f);
    const double right = ColumnX(s, static_cast<float>(forward.back())) - static_cast<double>(x0);
    const double left = static_cast<double>(x0) - ColumnX(s, static_cast<float>(kFirstPlotColumn));
    const double share = right + left > 0 ? std::clamp(right / (right + left), 0.0, 1.0) : 0.5;
    const EnclosedMeasure ahead = MeasurePass(s, f, kForward, x0, forward, std::max(1, static_cast<int>(cap * share)));
    if (ahead.steps.empty()) {
        ReportMeasureEnd(v, ahead.end, EndOf(ahead, kForward), kForward.no_image);
        return;
    }
    const Interval part = x0 <= column.x ? ahead.steps[0] : -ahead.steps[0];
    float at_first = 0;
    if (!CheckedStoreFloat(v.faults, part.Mid(), at_first)) {
        ReportTooLarge(v, column.x);
        return;
    }
    ResultYAt(v, first) = at_first;
    graph.Mark(first) = ' ';
    const std::vector<int> after(forward.begin() + 1, forward.end());
    if (!IntegratePass(v, f, graph, kForward, ahead, 1, part, after, at_first, value_column)) return;
    const int left_over = std::max(cap - ahead.evaluations, static_cast<int>(cap * (1 - share)));
    const EnclosedMeasure behind = MeasurePass(s, f, kBackward, x0, backward, std::max(1, left_over));
    if (!IntegratePass(v, f, graph, kBackward, behind, 0, Interval::Point(0), backward, at_first, value_column)) return;
    WriteAt(io, s.TextRows - 1, 2, " x     ");
    ShowDerivedGraph(v, graph);
}

}  // namespace velunis
