// SPDX-License-Identifier: GPL-2.0-or-later
#include "plot/curve_drawing.h"

#include <algorithm>
#include <string>

#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "ui/value_prompt.h"
#include "platform/number_format.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "plot/graph_image.h"
#include "plot/axis_validation.h"
#include "ui/continue_or_menu.h"

namespace velunis {

namespace {

bool Inside(float row) { return row > 20 && row < 380; }

enum class Stop { Finished, ToMainForm };

// Samples and draws the function of DrawSlot column by column from the
// column after PlotX, with x and f(x) on the prompt line; Esc in between
// offers to go on or back to the form. `resume` enters at the end test of
// the last column drawn.
Stop ColumnLoop(Velunis& v, bool resume) {
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    Platform& io = v.io;
    const int slot = s.DrawSlot;
    if (!resume) {
        d.RunLength = 0;
        s.PlotX = static_cast<float>(kFirstPlotColumn - s.PlotStep);
    }
    bool at_end_test = resume;
    // The prompt line's columns written so far: a shorter text is padded to
    // them, so nothing of a wider value is left behind. The widest line,
    // kWidestFixed wide on both sides, stays inside the 40 columns that
    // ClearPromptLine clears.
    size_t prompt_end = 0;
    auto pad = [&prompt_end](size_t start, std::string text) {
        const size_t end = start + text.size();
        if (end < prompt_end) text.append(prompt_end - end, ' ');
        prompt_end = std::max(prompt_end, end);
        return text;
    };
    for (;;) {
        if (!at_end_test) {
            s.PlotX += static_cast<float>(s.PlotStep);
            const int column = static_cast<int>(s.PlotX);
            PlotVirtualPoint(v, s.PlotX, s.OriginY, s.MarkerColour);
            const float x = ColumnX(s, s.PlotX);
            float y = 0;
            EvaluateExpression(v.expr, x, y, s.CalcStatus);
            io.MoveCursor(s.TextRows, 1);
            const std::string at = "f(" + FormatFixed("+###.###", x) + ")=";
            io.WriteText(at);
            PlotVirtualPoint(v, s.PlotX, s.OriginY, d.AxisColour);
            if (s.CalcStatus != 10) {
                d.SampleMark(slot, column) = 'N';
                io.WriteText(pad(at.size(), Cp437("NO TE IMATGE     ")));
                s.CalcStatus = 10;
                d.RunLength = 0;
            } else {
                d.SampleValue(slot, column) = y;
                ++d.RunLength;
                if (d.RunLength == 2) {
                    io.WriteText(pad(at.size(), FormatFixed("+###.###", y) + std::string(9, ' ')));
                    const ClippedSegment seg = ClipSegment(d.PrevRow, VirtualY(s, y));
                    if (seg.drawn) DrawVirtualLine(v, d.PrevColumn, seg.from_row, s.PlotX, seg.to_row);
                    d.RunLength = 1;
                }
            }
            d.PrevColumn = s.PlotX;
            d.PrevRow = VirtualY(s, y);
            if (Is(io.ReadKey(), Control::Esc)) {
                ContinueOrMenu(v);
                if (s.KeepGraphImage == "S") SaveGraphImage(v);
                if (s.AbortFlag == 1) return Stop::ToMainForm;
            }
            io.PaceStep();
        }
        at_end_test = false;
        if (s.PlotX < kLastPlotColumn) continue;
        s.CalcStatus = 0;
        io.Beep();
        io.MoveCursor(1, 1);
        io.WriteText(std::string(static_cast<size_t>(d.TextLength), ' '));
        ClearPromptLine(v);
        return Stop::Finished;
    }
}

// Draws the functions of the slots after DrawSlot in turn, each shown on
// the first line while it is drawn, then keeps the graph image when the
// profile does; `resume` first finishes the function of DrawSlot.
bool SlotLoop(Velunis& v, bool resume) {
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    Platform& io = v.io;
    if (resume && ColumnLoop(v, true) == Stop::ToMainForm) return false;
    while (s.DrawSlot < kLastSlot) {
        ++s.DrawSlot;
        const std::string& text = s.FieldText[static_cast<size_t>(s.DrawSlot)];
        if (text.empty()) {
            io.MoveCursor(1, 1);
            io.WriteText(std::string(static_cast<size_t>(d.TextLength), ' '));
            ClearPromptLine(v);
            continue;
        }
        ++s.CurvesDrawn;
        d.CurveColour = NextCurveColour(s, d.CurveColour);
        std::string working_copy = text;
        // Only what fits on the first row is shown: in CGA1's 40 columns a
        // longer formula would wrap onto the graph, and its erasure wipe the
        // curves there.
        const std::string shown = working_copy.substr(0, static_cast<size_t>(io.Screen().info->cols));
        io.MoveCursor(1, 1);
        io.WriteText(shown);
        d.TextLength = static_cast<float>(shown.size());
        CompileExpression(v.expr, working_copy, s.CalcStatus);
        s.CalcStatus = 10;
        if (ColumnLoop(v, false) == Stop::ToMainForm) return false;
    }
    s.GraphState = 2;
    s.GraphOnScreen = 1;
    if (s.KeepGraphImage == "S") SaveGraphImage(v);
    return true;
}

}  // namespace

ClippedSegment ClipSegment(float p, float r) {
    if (Inside(p) && Inside(r)) return {true, p, r};
    if (p <= 20 && Inside(r)) return {true, 20, r};
    if (Inside(p) && r <= 20) return {true, p, 20};
    if (p >= 380 && Inside(r)) return {true, 380, r};
    if (Inside(p) && r >= 380) return {true, p, 380};
    return {false, p, r};
}

bool DrawGraph(Velunis& v) {
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    d.Clear();
    s.GraphState = 1;
    EnterGraphMode(v);
    s.PreviousText = s.FieldText;
    ParseAxisFields(s);
    v.io.ClearScreen();
    DrawAxes(v);
    d.CurveColour = FirstCurveColourBase(s);
    s.CurvesDrawn = 0;
    s.DrawSlot = 6;
    return SlotLoop(v, false);
}

bool ResumeDrawing(Velunis& v) { return SlotLoop(v, true); }

}  // namespace velunis
