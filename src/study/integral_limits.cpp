// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/integral_limits.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "ui/value_prompt.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "expr/round_for_display.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// Marker and hatching rows stay inside this band of virtual rows.
constexpr float kTopRow = 20;
constexpr float kBottomRow = 368;

// A text read as 0 counts as the number 0 only when it is the single digit.
bool TypedAsNumber(float value, const std::string& text) { return value != 0.0f || text == "0"; }

bool InsideXRange(const ProgramState& s, float x) { return s.XLeft <= x && x <= s.XRight; }

// Sets the flag along with the message, so a Refused outcome comes with AbortFlag at
// kAbortShownError.
void Refuse(Velunis& v, std::string_view message) {
    v.state.AbortFlag = kAbortShownError;
    WriteAt(v.io, v.state.TextRows, 1, message);
}

// Writes the prompt and reads the number: Escaped when the user left the
// field with Esc, otherwise Accepted until the caller's rules say more.
TypedLimit ReadTyped(Velunis& v, std::string_view prompt, int input_column) {
    WriteAt(v.io, v.state.TextRows, 1, prompt);
    // Has to be set before ReadNumber, which takes the position of the field from it.
    v.input.InputFirstColumn = static_cast<float>(input_column);
    TypedLimit typed;
    typed.x = ReadNumber(v);
    // Esc is told by AbortFlag, not by the number, so x means nothing when the outcome is Escaped.
    typed.outcome = v.state.AbortFlag == kAbortLeft ? LimitOutcome::Escaped : LimitOutcome::Accepted;
    return typed;
}

}  // namespace

// Scans from the left and returns the first sampled column whose x is not below `x`. With columns
// at 0.9, 1.0 and 1.1, an x of 1.0 gives the second and 1.05 the third. Past them all it falls
// back to kLastPlotColumn, whose x may then be smaller than `x`.
int FirstColumnAtOrAfter(const Velunis& v, float x) {
    const ProgramState& s = v.state;
    for (int k = kFirstPlotColumn; k <= kLastPlotColumn; k += s.PlotStep) {
        if (ColumnX(s, static_cast<float>(k)) >= x) return k;
    }
    return kLastPlotColumn;
}

// Finds the sampled columns strictly between a and b. Both fields start outside the plot on
// opposite sides, so without such a column first stays greater than last. With columns at x = 0,
// 1, 2, 3, limits 1 and 3 leave just the column at 2, while limits 1 and 1 give first at 2 and
// last at 0, an empty sweep.
LimitSweep::LimitSweep(const Velunis& v, float a, float b) {
    const ProgramState& s = v.state;
    first = kLastPlotColumn + s.PlotStep;
    last = kFirstPlotColumn - s.PlotStep;
    for (int k = kFirstPlotColumn; k <= kLastPlotColumn; k += s.PlotStep) {
        const float x = ColumnX(s, static_cast<float>(k));
        // A first still beyond the plot means none has been found yet, so later columns cannot
        // replace it; last moves on until x reaches b.
        if (x > a && first > kLastPlotColumn) first = k;
        if (x < b) last = k;
    }
}

void DrawLimitMarker(Velunis& v, float x, float y) {
    const ProgramState& s = v.state;
    const float column = ColumnOfX(s, x);
    // A point far off the screen still gets a marker: row 500 is drawn from row 368.
    const float row = std::clamp(VirtualY(s, y), kTopRow, kBottomRow);
    DrawVirtualLineIn(v, column, row, column, s.OriginY, s.MarkerColour);
}

// Draws the curve piece ending at `column` a second time one pixel lower, which thickens it. The
// piece starts one step back, so `column` must be at least one step past kFirstPlotColumn. All
// four coordinates are converted first, and if one fails nothing is drawn.
void MarkCurveSegment(Velunis& v, int column) {
    const ProgramState& s = v.state;
    const int slot = StudySlot(v);
    const int previous = column - s.PlotStep;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!PixelX(v, static_cast<float>(previous), x1) ||
        !PixelY(v, VirtualY(s, v.samples.SampleValue(slot, previous)), y1) ||
        !PixelX(v, static_cast<float>(column), x2) ||
        !PixelY(v, VirtualY(s, v.samples.SampleValue(slot, column)), y2)) {
        return;
    }
    v.io.DrawLine(x1, y1, x2, y2, s.MarkerColour);
    v.io.DrawLine(x1, y1 + 1, x2, y2 + 1, s.MarkerColour);
}

TypedLimit ReadLowerLimit(Velunis& v, std::string_view prompt, int input_column) {
    TypedLimit typed = ReadTyped(v, prompt, input_column);
    if (typed.outcome == LimitOutcome::Escaped) return typed;
    const ProgramState& s = v.state;
    if (InsideXRange(s, typed.x) && TypedAsNumber(typed.x, v.input.InputText)) return typed;
    typed.outcome = LimitOutcome::Refused;
    // The range decides the message: on an axis from 1 to 5, text that reads as 0 is reported as
    // outside the graph, not as incorrect.
    Refuse(v, InsideXRange(s, typed.x) ? "Valor de la x inferior incorrecte" : "Valor de la x fora  de la gràfica");
    return typed;
}

// A limit equal to `lower` is accepted, so the interval may have zero width. The message goes to
// the first rule broken, in the order number, lower limit, range: with a lower limit of 2, typing
// 1 reports the limits even if 1 is also off the graph.
TypedLimit ReadUpperLimit(Velunis& v, std::string_view prompt, float lower, int input_column) {
    TypedLimit typed = ReadTyped(v, prompt, input_column);
    if (typed.outcome == LimitOutcome::Escaped) return typed;
    const ProgramState& s = v.state;
    const bool number = TypedAsNumber(typed.x, v.input.InputText);
    if (InsideXRange(s, typed.x) && typed.x >= lower && number) return typed;
    typed.outcome = LimitOutcome::Refused;
    Refuse(v, !number           ? "Valor de la x superior incorrecte"
              : typed.x < lower ? "Valor superior major que l' inferior"
                                : "Valor de la x fora  de la gràfica");
    return typed;
}

// Compiles the slot's formula into the shared v.expr, from a copy so that the field's own text is
// not touched, and evaluates it once at x. Use y only when the result is true.
bool ImageAt(Velunis& v, int slot, float x, float& y) {
    ProgramState& s = v.state;
    std::string scratch = s.FieldText[static_cast<size_t>(slot)];
    CompileExpression(v.expr, scratch, s.CalcStatus);
    // Set again after compiling, since the result is judged by whether evaluation leaves this
    // status unchanged.
    s.CalcStatus = kStatusEvaluating;
    EvaluateExpression(v.expr, x, y, s.CalcStatus);
    return s.CalcStatus == kStatusEvaluating;
}

// Writes x exactly as given, so callers that want it rounded do that first. The tail follows the
// number directly and brings its own comma.
void ReportNoImage(Velunis& v, float x, std::string_view tail) {
    Platform& io = v.io;
    v.state.AbortFlag = kAbortShownError;
    io.MoveCursor(v.state.TextRows, 1);
    Write(io, "x=");
    io.WriteNumber(x);
    Write(io, tail);
}

// Divergence has its own text; for other ends the caller's no_image text is shown.
void ReportMeasureEnd(Velunis& v, EnclosedMeasure::End end, float x, std::string_view no_image) {
    const bool diverges = end == EnclosedMeasure::End::Diverges;
    ReportNoImage(v, RoundForDisplay(x), diverges ? ", NO CONVERGEIX         " : no_image);
}

void ReportTooLarge(Velunis& v, float x) { ReportNoImage(v, RoundForDisplay(x), ", VALOR MASSA GRAN       "); }

}  // namespace velunis
