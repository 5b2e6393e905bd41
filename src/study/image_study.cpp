// SPDX-License-Identifier: GPL-2.0-or-later
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "ui/boxes.h"
#include "study/one_function_studies.h"
#include "numeric/refine.h"
#include "study/result_values.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

constexpr int kValueColumn = 30;   // where both studies read their value
constexpr int kPromptWidth = 40;   // the part of the prompt line the studies use

// A typed zero counts only when it was typed as "0": an empty field or
// text that is no number also reads as zero.
bool TypedValueAccepted(float value, const std::string& typed) { return value != 0.0f || typed == "0"; }

// Writes the prompt and reads the value typed after it; nullopt after Esc.
std::optional<float> AskValue(Velunis& v, std::string_view prompt) {
    WriteAt(v.io, v.state.TextRows, 1, prompt);
    v.input.InputFirstColumn = kValueColumn;
    const float value = ReadNumber(v);
    if (v.state.AbortFlag == kAbortLeft) return std::nullopt;
    return value;
}

// The point of the image study sits at an unrounded virtual column, so its
// strip is kept by that column rather than by a plot column.
bool SaveStripAt(Velunis& v, float column) {
    int16_t px = 0;
    if (!PixelX(v, column, px)) return false;
    v.io.KeepRect(px, 0, px, v.state.MaxPixelRow, v.state.ImageBuffer[5]);
    return true;
}

void RestoreStripAt(Velunis& v, float column) {
    int16_t px = 0;
    if (PixelX(v, column, px)) v.io.PutBackRect(px, 0, v.state.ImageBuffer[5]);
}

// Shows x and its image on the prompt line and marks the point; false when
// x lies outside the X range, which ends the study.
bool ShowImage(Velunis& v, float x, std::optional<float>& marked_column) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    s.CalcStatus = kStatusEvaluating;
    float y = 0;
    EvaluateExpression(v.expr, x, y, s.CalcStatus);
    WriteAt(io, s.TextRows, 1, std::string(kPromptWidth, ' '));
    WriteAt(io, s.TextRows, 1, "x=");
    io.WriteNumber(x);
    Write(io, "y=");
    if (s.CalcStatus != kStatusEvaluating) {
        Write(io, "NO TE IMATGE            ");
        s.AbortFlag = kAbortNoValue;
        return true;
    }
    io.WriteNumber(RoundForDisplay(y));
    const float c = ColumnOfX(s, x);
    if (s.XLeft <= x && x <= s.XRight) {
        if (SaveStripAt(v, c)) marked_column = c;
        DrawVirtualLineIn(v, c, VirtualY(s, y), c, s.OriginY, s.MarkerColour);
        return true;
    }
    if (io.CursorColumn() > s.PromptColumn) io.MoveCursor(s.TextRows, s.PromptColumn);
    Write(io, ",Fora de la pantalla");
    s.AbortFlag = kAbortShownError;
    return false;
}

// One press of an arrow moves x by the sample step, shown as a bound is
// (RoundForDisplay would make it 0 on narrow axes).
float ImageStep(const ProgramState& s) { return BoundForDisplay(SampleStepX(s)); }

// The new x after a stepping key, or nullopt when the key does not move it:
// Left and Right (and K and M, which share their codes) never reach the
// ends of the X range.
std::optional<float> SteppedX(const Velunis& v, const Key& key, float x) {
    const ProgramState& s = v.state;
    const float d = ImageStep(s);
    // Told by the last character: the letters K and M act as Left and Right.
    if (LastCodeIs(key, Scan::Left) && x - d > s.XLeft) return x - d;
    if (LastCodeIs(key, Scan::Right) && x + d < s.XRight) return x + d;
    return std::nullopt;
}

// Where the curve meets the typed y near a column: on its sample, between
// it and the previous one, or touching it between its two neighbours.
std::optional<float> CrossingAt(const Velunis& v, const FreshFunction& h, int slot, int col, float typed_y) {
    const SampleStore& d = v.samples;
    const int step = v.state.PlotStep;
    const int prev = col - step;
    if (d.SampleMark(slot, prev) == 'N' || d.SampleMark(slot, col) == 'N') return std::nullopt;
    auto x = [&](int c) { return ColumnX(v.state, static_cast<float>(c)); };
    // The samples less the typed y, as the probe computes them.
    auto below = [&](int c) {
        float r = 0;
        return TrySub(d.SampleValue(slot, c), typed_y, r) ? r : 0.0f;
    };
    if (d.SampleValue(slot, col) == typed_y) return x(col);
    ZeroSamples z{x(prev), below(prev), x(col), below(col)};
    if (d.SampleMark(slot, col + step) != 'N') {
        z.next = true;
        z.xn = x(col + step);
        z.n = below(col + step);
    }
    return ZeroNear(h, z);
}

}  // namespace

void ImageStudy(Velunis& v) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    io.AllocateBuffer(s.ImageBuffer[5], s.BufferUpper[5], false);
    Write(io, "Càlcul d'una imatge");
    const std::optional<float> typed = AskValue(v, "Introdueix el valor de la x:            ");
    if (!typed) return;
    if (!TypedValueAccepted(*typed, v.input.InputText)) {
        WriteAt(io, s.TextRows, 1, "Valor de la x incorrecte");
        s.AbortFlag = kAbortShownError;
        return;
    }
    std::string scratch = s.FieldText[static_cast<size_t>(StudySlot(v))];
    CompileExpression(v.expr, scratch, s.CalcStatus);
    float x = *typed;
    std::optional<float> marked_column;
    for (;;) {
        // As many digits as the step needs, so the image is taken at the x shown.
        x = RoundForDisplayWithin(x, ImageStep(s));
        if (!ShowImage(v, x, marked_column)) return;
        io.MoveCursor(s.TextRows, s.PromptColumn);
        io.WriteText(std::string{'\x1b', ' ', '\x1a'});
        Write(io, " Continuar");
        std::optional<float> moved;
        while (!moved) {
            const Key key = io.AwaitKeyUpper();
            if (key == "C" || Is(key, Control::Esc)) return;
            moved = SteppedX(v, key, x);
        }
        x = *moved;
        if (marked_column) RestoreStripAt(v, *marked_column);
        s.AbortFlag = kAbortNone;
    }
}

void AntiImageStudy(Velunis& v) {
    ProgramState& s = v.state;
    StudyState& st = v.study;
    SampleStore& d = v.samples;
    Platform& io = v.io;
    Write(io, "Càlcul d' antiimatges ");
    const std::optional<float> typed = AskValue(v, "Introduir  el valor de la y:            ");
    if (!typed) return;
    const float y = *typed;
    st.AntiImageY = y;
    io.MoveCursor(s.TextRows, 1);
    const char* refusal = !TypedValueAccepted(y, v.input.InputText) ? "Valor de la y incorrecte"
                          : y < s.YLower                              ? "Valor de la y  massa  petit    "
                          : y > s.YUpper                              ? "Valor de la y  massa gran     "
                                                                      : nullptr;
    if (refusal != nullptr) {
        Write(io, refusal);
        s.AbortFlag = kAbortShownError;
        return;
    }
    const float row = VirtualY(s, y);
    DrawVirtualLineIn(v, kFirstPlotColumn, row, kLastPlotColumn, row, s.MarkerColour);
    WriteAt(io, s.TextRows, 1, "y=");
    io.WriteNumber(y);
    Write(io, "x=");
    const int x_column = io.CursorColumn();

    const int slot = StudySlot(v);
    const int step = s.PlotStep;
    const FreshFunction h = FreshSlot(v, slot, y);
    for (int col = kFirstPlotColumn + step; col <= kLastPlotColumn - step; col += step) {
        const auto index = static_cast<size_t>(col - kFirstPlotColumn);
        st.ResultY[index] = 0;
        char& mark = d.SampleMark(slot, col);
        if (mark != 'N') mark = ' ';
        SaveColumnStrip(v, col);
        DrawCursorLine(v, col, d.SampleValue(slot, col));
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return;
        const float column_x = ColumnX(s, static_cast<float>(col));
        io.MoveCursor(s.TextRows, x_column);
        io.WriteNumber(ShownResultX(v, column_x));
        io.WriteText(std::string(6, ' '));
        const std::optional<float> found = CrossingAt(v, h, slot, col, y);
        if (found) {
            const float x = ShownResultX(v, *found);
            io.MoveCursor(s.TextRows, x_column);
            io.WriteNumber(x);
            st.ResultX[index] = x;
            mark = 'G';
            // How far from the typed y the curve is at the x shown.
            const float off = LargestDistance(h, 0, {x});
            if (off > st.ErrorDY) st.ErrorDY = off;
            ContinueOrMenu(v);
            if (s.AbortFlag == kAbortLeft) return;
            io.MoveCursor(s.TextRows, x_column);
            io.WriteText(std::string(static_cast<size_t>(kPromptWidth - x_column + 1), ' '));
        } else {
            RestoreColumnStrip(v, col);
        }
        io.PaceStep();
    }
    ClearPromptLine(v);
    st.ListReady = 1;
}

}  // namespace velunis
