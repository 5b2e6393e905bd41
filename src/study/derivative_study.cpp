// SPDX-License-Identifier: GPL-2.0-or-later
#include <optional>
#include <string>

#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/checked_math.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "ui/boxes.h"
#include "study/integral_limits.h"
#include "numeric/fresh_function.h"
#include "study/one_function_studies.h"
#include "numeric/enclosed_slope.h"
#include "numeric/one_sided_slope.h"
#include "study/study_helpers.h"
#include "study/tangent_band.h"

namespace velunis {

namespace {

// The point can be marked when x leaves room for the right neighbour and
// its row lies inside the band the tangent may start from (pixel units).
bool Drawable(const ProgramState& s, float x, float y) {
    const float step_width = static_cast<float>(s.PlotStep) * s.XUnit / s.UnitPixels;
    if (!(s.XLeft < x && x < s.XRight - step_width)) return false;
    const float row = VirtualY(s, y) / s.YScale;
    return 20.0f / s.YScale < row && row < 368.0f / s.YScale;
}

void WriteArrows(Velunis& v) {
    v.io.MoveCursor(v.state.TextRows, v.state.PromptColumn);
    v.io.WriteText(std::string{'\x1b', ' ', '\x1a'} + " Continuar");
}

struct Point {
    float x = 0;
    bool band_saved = false;
    TangentBand band;
};

// Shows x, its image, the slope, the cursor line and the tangent; leaves
// the exit code of the point in AbortFlag.
void ShowPoint(Velunis& v, const FreshFunction& f, Point& p) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    p.x = RoundForDisplay(p.x);
    float y = 0;
    s.CalcStatus = kStatusEvaluating;
    EvaluateExpression(v.expr, p.x, y, s.CalcStatus);
    WriteAt(io, s.TextRows, 1, std::string(40, ' '));
    WriteAt(io, s.TextRows, 1, "x=");
    io.WriteNumber(p.x);
    if (s.CalcStatus != kStatusEvaluating) {
        Write(io, "NO TE IMATGE, NO TE  DERIVADA.");
        s.AbortFlag = kAbortNoValue;
        return;
    }
    if (!Drawable(s, p.x, y)) {
        if (io.CursorColumn() > s.PromptColumn) io.MoveCursor(s.TextRows, s.PromptColumn);
        Write(io, ",Fora  de la pantalla.");
        s.AbortFlag = kAbortNoValue;
        return;
    }
    const int e = FirstColumnAtOrAfter(v, p.x);
    const float step_width = static_cast<float>(s.PlotStep) * s.XUnit / s.UnitPixels;
    // The enclosure of the derivative when it settles the slope; the
    // one-sided quotients where it cannot (an end of the domain, a
    // vertical tangent).
    const std::optional<Slope> enclosed_slope = EnclosedSlopeAt(f, p.x, step_width, 1);
    const Slope slope = enclosed_slope ? *enclosed_slope : SlopeAt(f.Values(), p.x, y, step_width);
    p.band = BandAround(v, e);
    SaveBand(v, p.band);
    p.band_saved = true;
    const float cx = ColumnOfX(s, p.x);
    DrawVirtualLineIn(v, cx, VirtualY(s, y), cx, s.OriginY, s.MarkerColour);  // the cursor line
    if (slope.kind == SlopeKind::None) {
        // The two sides disagree (a kink), or x has no values beside it.
        Write(io, "NO TE DERIVADA");
        s.AbortFlag = kAbortNoValue;
        return;
    }
    if (slope.kind == SlopeKind::Unbounded) {
        // The cursor line stands where the tangent is.
        Write(io, slope.sign > 0 ? "y'= +∞, TANGENT VERTICAL" : "y'= -∞, TANGENT VERTICAL");
        return;
    }
    Write(io, "y'=");
    io.WriteNumber(RoundForDisplay(slope.value));
    // The tangent through (x, y), over the band's columns around e.
    DrawTangent(v, static_cast<float>(e), p.x, y, slope.value);
}

}  // namespace

void DerivativeStudy(Velunis& v) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    io.AllocateBuffer(s.ImageBuffer[5], s.BufferUpper[5], false);
    Write(io, "Càlcul de la derivada en un punt  ");
    WriteAt(io, s.TextRows, 1, "Introduir  el valor de la x:            ");
    v.input.InputFirstColumn = 30;
    const float typed = ReadNumber(v);
    if (s.AbortFlag == kAbortLeft) return;
    if (typed == 0.0f && v.input.InputText != "0") {
        s.AbortFlag = kAbortShownError;
        WriteAt(io, s.TextRows, 1, "Valor de la x incorrecte");
        return;
    }
    std::string text = s.FieldText[static_cast<size_t>(StudySlot(v))];
    CompileExpression(v.expr, text, s.CalcStatus);
    const FreshFunction f(s.FieldText[static_cast<size_t>(StudySlot(v))]);
    Point p;
    p.x = typed;
    const float dx = RoundForDisplay(static_cast<float>(s.PlotStep) * s.XUnit / s.UnitPixels);
    for (;;) {
        ShowPoint(v, f, p);
        WriteArrows(v);
        for (bool moved = false; !moved;) {
            const Key key = io.AwaitKeyUpper();
            if (key == "C" || Is(key, Control::Esc)) return;
            // Told by the last character: the letters K and M act as Left and Right.
            if (LastCodeIs(key, Scan::Left) && p.x - dx > s.XLeft) {
                p.x = p.x - dx;
                moved = true;
            } else if (LastCodeIs(key, Scan::Right) && p.x + dx < s.XRight) {
                p.x = p.x + dx;
                moved = true;
            }
        }
        if (p.band_saved) RestoreBand(v, p.band);
        p.band_saved = false;
        s.AbortFlag = kAbortNone;
    }
}

}  // namespace velunis
