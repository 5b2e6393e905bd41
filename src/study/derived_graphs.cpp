// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/derived_graphs.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/study_options.h"
#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "numeric/fresh_function.h"
#include "study/one_function_studies.h"
#include "numeric/enclosed_slope.h"
#include "numeric/one_sided_slope.h"
#include "study/study_helpers.h"
#include "study/tangent_band.h"

namespace velunis {

namespace {

// ResultY counts from kFirstPlotColumn, so `column` is a plot column and must lie within the plot
// range; nothing here checks it. The sweep stores through this reference and the final screen
// reads through it.
float& ResultYAt(Velunis& v, int column) { return v.study.ResultY[static_cast<size_t>(column - kFirstPlotColumn)]; }

// The prompt-line texts of the two derivatives.
struct DerivativeTexts {
    const char* no_value;
    const char* label;
};
constexpr DerivativeTexts kFirstDerivative{"NO TE DERIVADA         ", "y'="};
constexpr DerivativeTexts kSecondDerivative{"NO TE SEGONA DERIVADA        ", "y''="};

// The tangent of slope `slope` through the sample (column, value), drawn
// over 100 / PlotStep virtual columns on each side, with the cursor line
// from the sample to the X axis.
void DrawTravellingTangent(Velunis& v, int column, float value, float slope) {
    const ProgramState& s = v.state;
    const float c = static_cast<float>(column);
    DrawVirtualLineIn(v, c, VirtualY(s, value), c, s.OriginY, s.MarkerColour);
    DrawTangent(v, c, ColumnX(s, c), value, slope);
}

}  // namespace

// Sweeps the plot columns, showing x and the derivative at each, and draws the derived curve piece
// by piece over the picture. Values go to ResultY and gaps to `graph`, from which ShowDerivedGraph
// redraws the curve alone. Only the first derivative has the travelling tangent, so the band is
// saved and restored only for it.
void DerivativeGraphStudy(Velunis& v) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    const bool second = v.study.ChosenOption == "G";
    const DerivativeTexts& texts = second ? kSecondDerivative : kFirstDerivative;
    const int slot = StudySlot(v);
    const int step = s.PlotStep;
    // The x distance covered by one plot step: with a step of 2, XUnit 1 and UnitPixels 40 it is
    // 0.05.
    const float delta = static_cast<float>(step) * s.XUnit / s.UnitPixels;
    DerivedGraph graph;
    TangentBand band;  // the travelling tangent's band; until the first one a single pixel column
    // Consecutive columns with a finite derivative. A gap puts it back to 0, so no piece is drawn
    // across one.
    int run = 0;
    float value = 0, previous = 0;
    WriteAt(io, s.TextRows, 1, "x=");
    const FreshFunction f(s.FieldText[static_cast<size_t>(slot)]);
    // Stays one step inside both edges, the same bounds ShowDerivedGraph uses, so that the final
    // screen reads no column this sweep has not settled.
    for (int k = kFirstPlotColumn + step; k <= kLastPlotColumn - step; k += step) {
        const float x = ColumnX(s, static_cast<float>(k));
        const float m = v.samples.SampleValue(slot, k);
        WriteAt(io, s.TextRows, 13, std::string(25, ' '));
        io.MoveCursor(s.TextRows, 3);
        io.WriteNumber(RoundForDisplay(x));
        io.WriteText("    ");
        io.MoveCursor(s.TextRows, 10);
        // The derivative at the column itself, from fresh values at
        // shrinking distances on both sides.
        Slope slope;
        if (v.samples.SampleMark(slot, k) != 'N') {
            // The derivative's enclosure where it settles it, else the
            // one-sided quotients.
            const std::optional<Slope> at = EnclosedSlopeAt(f, x, delta, second ? 2 : 1);
            if (at) {
                slope = *at;
            } else {
                slope = second ? SecondDerivativeAt(f.Values(), x, m, delta) : SlopeAt(f.Values(), x, m, delta);
            }
        }
        if (slope.kind == SlopeKind::None) {
            // With no tangent to draw, the band is still saved again before the text is written,
            // so that the restore below puts back this step's picture without that text.
            if (!second) SaveBand(v, band);
            Write(io, texts.no_value);
            graph.Mark(k) = 'N';
            run = 0;
        } else if (slope.kind == SlopeKind::Unbounded) {
            if (!second) SaveBand(v, band);
            Write(io, texts.label);
            WriteAt(io, s.TextRows, 14, "-> ± ∞");
            // An unbounded slope has its own text but is a gap in the graph, just like a missing
            // one.
            graph.Mark(k) = 'N';
            run = 0;
        } else {
            ++run;
            value = slope.value;
            if (second) {
                Write(io, texts.label);
            } else {
                // The band must be saved before the tangent is drawn, or restoring it would leave
                // the tangent on the screen.
                band = BandAround(v, k);
                SaveBand(v, band);
                Write(io, texts.label);
                DrawTravellingTangent(v, k, m, value);
            }
            io.WriteNumber(RoundForDisplay(value));
            io.WriteText(std::string(16, ' '));
            ResultYAt(v, k) = value;
            graph.Mark(k) = ' ';
        }
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return;
        // The band spans the whole height: putting it back also takes the
        // prompt-line text of this step, which the next step writes again.
        if (!second) RestoreBand(v, band);
        // Drawn after the band is put back, which would otherwise wipe the new piece. Marks blank,
        // N, blank, blank give runs of 1, 0, 1, 2, so only the last two columns are joined.
        if (run > 1) {
            DrawVirtualLineIn(v, static_cast<float>(k - step), VirtualY(s, previous), static_cast<float>(k),
                              VirtualY(s, value), s.SecondColour);
        }
        // After a gap this copies an old value, which does no harm: the next finite column has a
        // run of 1 and draws nothing from it.
        previous = value;
        io.PaceStep();
    }
    ClearPromptLine(v);
    ShowDerivedGraph(v, graph);
}

void ShowDerivedGraph(Velunis& v, const DerivedGraph& graph) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    ContinueOrMenu(v);
    if (s.AbortFlag == kAbortLeft) return;
    io.ClearScreen();
    const StudyOption* option = StudyOptionOfKey(v.study.ChosenOption);
    if (option != nullptr && !option->final_title.empty()) WriteAt(io, 1, 1, option->final_title);
    // The integral function has its formula on the two lowest text rows, with the starting x as
    // the lower limit.
    if (v.study.ChosenOption == "H") {
        WriteAt(io, s.TextRows - 1, 1, "⌠ x");
        WriteAt(io, s.TextRows, 1, "⌡");
        io.WriteNumber(graph.start_x);
        Write(io, "f(x) dx ");
    }
    DrawAxes(v);
    const int step = s.PlotStep;
    int run = 0;
    for (int k = kFirstPlotColumn + step; k <= kLastPlotColumn - step; k += step) {
        // Rebuilds the runs from the marks, so the curve breaks at the same gaps as during the
        // sweep.
        run = graph.Mark(k) == 'N' ? 0 : run + 1;
        if (run <= 1) continue;
        const float from = VirtualY(s, ResultYAt(v, k - step));
        const float to = VirtualY(s, ResultYAt(v, k));
        // One end on the canvas is enough: a piece from row 390 to 450 is drawn, one from 410 to
        // 450 is not.
        if (RowOnCanvas(from) || RowOnCanvas(to)) {
            DrawVirtualLineIn(v, static_cast<float>(k - step), from, static_cast<float>(k), to, s.MarkerColour);
        }
    }
    s.AbortFlag = kAbortNone;
}

}  // namespace velunis
