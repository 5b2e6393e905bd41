// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/interval_evaluation.h"
#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/checked_math.h"
#include "platform/number_format.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "ui/boxes.h"
#include "study/one_function_studies.h"
#include "numeric/enclosed_features.h"
#include "study/result_values.h"
#include "study/scan_columns.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

constexpr int kValueColumn = 30;  // where both studies read their value
constexpr int kPromptWidth = 40;  // the part of the prompt line the studies use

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

// The image of x with the digits its enclosure leaves right, and the bound
// beside it when some of the usual ones are not; the program's own value
// where the enclosure cannot say (a constant whose decimal leaves the
// domain in doubt).
void WriteImage(Velunis& v, float x, float y) {
    const Enclosure e = EncloseFormula(v.expr, Interval::Point(x));
    if (e.value.IsEmpty() || e.flags.maybe_undefined || !e.value.IsBounded()) {
        v.io.WriteNumber(RoundForDisplay(y));
        return;
    }
    const EnclosedDigits digits = DigitsOfEnclosure(e.value.Mid(), (e.value.hi - e.value.lo) / 2);
    v.io.WriteNumber(digits.value);
    if (digits.bound > 0) Write(v.io, "±" + FormatNumber(digits.bound));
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
    WriteImage(v, x, y);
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
                          : y < s.YLower                            ? "Valor de la y  massa  petit    "
                          : y > s.YUpper                            ? "Valor de la y  massa gran     "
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
    // Where the curve meets y, settled on enclosures of f - y before the
    // sweep, each at the first sampled column at or after it.
    const int first = kFirstPlotColumn + step, last = kLastPlotColumn - step;
    std::vector<std::pair<int, Bracket>> found;
    if (h.Compiled()) {
        const double a = ColumnX(s, static_cast<float>(first - step)), b = ColumnX(s, static_cast<float>(last));
        for (const Bracket& at : EnclosedRoots(h, a, b, SampleStepX(s))) {
            found.emplace_back(SampledColumnAtOrAfter(s, at.hi, first, last), at);
        }
    }
    std::vector<bool> taken(kPlotColumns, false);
    size_t next = 0;
    for (int col = first; col <= last; col += step) {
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
        // Several of one step keep their order: the earlier ones go before.
        size_t count = 0;
        while (next + count < found.size() && found[next + count].first == col) ++count;
        bool any = false;
        for (size_t i = 0; i < count; ++i, ++next) {
            const Bracket& at = found[next].second;
            const int c = FreeResultColumn(v, taken, slot, col, col - static_cast<int>(count - 1 - i), true);
            // More than the columns can hold: the rest are not listed.
            if (c < 0) continue;
            taken[static_cast<size_t>(c - kFirstPlotColumn)] = true;
            any = true;
            const float x = ShownResultX(v, static_cast<float>(at.Mid()));
            RaiseErrorDX(v, std::max(std::fabs(x - at.lo), std::fabs(at.hi - x)));
            io.MoveCursor(s.TextRows, x_column);
            io.WriteNumber(x);
            st.ResultX[static_cast<size_t>(c - kFirstPlotColumn)] = x;
            d.SampleMark(slot, c) = 'G';
            // How far from the typed y the curve is at the x shown.
            const Enclosure off = EncloseAt(h, x);
            if (!off.CertainlyUndefined() && off.value.IsBounded()) {
                RaiseErrorDY(v, static_cast<float>(off.value.Magnitude()));
            }
            ContinueOrMenu(v);
            if (s.AbortFlag == kAbortLeft) return;
            io.MoveCursor(s.TextRows, x_column);
            io.WriteText(std::string(static_cast<size_t>(kPromptWidth - x_column + 1), ' '));
        }
        if (!any) RestoreColumnStrip(v, col);
        io.PaceStep();
    }
    ClearPromptLine(v);
    st.ListReady = 1;
}

}  // namespace velunis
