// SPDX-License-Identifier: GPL-2.0-or-later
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
#include "study/one_function_studies.h"
#include "study/study_helpers.h"
#include "study/tangent_band.h"

namespace velunis {

namespace {


// A neighbour of the slope column has a value when the sample store holds
// one there; there is no column beyond the plot window.
bool HasValue(const Velunis& v, int column) {
    return column >= kFirstPlotColumn && column <= kLastPlotColumn && v.samples.SampleMark(StudySlot(v), column) != 'N';
}

// The slope at plot column e from the samples of its neighbours: central
// difference when both have a value, else the one-sided one. False when
// neither has a value. A step that faults leaves the slope as it was.
bool SlopeAt(Velunis& v, int e, float& m) {
    const ProgramState& s = v.state;
    const int step = s.PlotStep;
    const bool left = HasValue(v, e - step);
    const bool right = HasValue(v, e + step);
    if (!left && !right) return false;
    const int slot = StudySlot(v);
    const float y0 = v.samples.SampleValue(slot, e);
    const float ym = left ? v.samples.SampleValue(slot, e - step) : 0.0f;
    const float yp = right ? v.samples.SampleValue(slot, e + step) : 0.0f;
    FaultHandler& f = v.faults;
    float rise = 0, ahead = 0, behind = 0, quotient = 0;
    float width = static_cast<float>(step) * s.XUnit;
    bool ok = true;
    if (left && right) {
        ok = CheckedSub(f, yp, y0, ahead) && CheckedSub(f, y0, ym, behind) && CheckedAdd(f, ahead, behind, rise);
        width = width * 2.0f;
    } else if (right) {
        ok = CheckedSub(f, yp, y0, rise);
    } else {
        ok = CheckedSub(f, y0, ym, rise);
    }
    float slope = 0;
    if (ok && CheckedDiv(f, rise, width, quotient) && CheckedMul(f, quotient, s.UnitPixels, slope)) m = slope;
    return true;
}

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
    float slope = 0;             // kept from one point to the next
    bool band_saved = false;
    TangentBand band;
};

// Shows x, its image, the slope, the cursor line and the tangent; leaves
// the exit code of the point in AbortFlag.
void ShowPoint(Velunis& v, Point& p) {
    ProgramState& s = v.state;
    Platform& io = v.io;
    p.x = RoundForDisplay(p.x);
    float y = 0;
    s.CalcStatus = 10;
    EvaluateExpression(v.expr, p.x, y, s.CalcStatus);
    WriteAt(io, s.TextRows, 1, std::string(40, ' '));
    WriteAt(io, s.TextRows, 1, "x=");
    io.WriteNumber(p.x);
    if (s.CalcStatus != 10) {
        Write(io, "NO TE IMATGE, NO TE  DERIVADA.");
        s.AbortFlag = 3;
        return;
    }
    if (!Drawable(s, p.x, y)) {
        if (io.CursorColumn() > s.PromptColumn) io.MoveCursor(s.TextRows, s.PromptColumn);
        Write(io, ",Fora  de la pantalla.");
        s.AbortFlag = 3;
        return;
    }
    const int e = FirstColumnAtOrAfter(v, p.x);
    const bool has_slope = SlopeAt(v, e, p.slope);
    p.band = BandAround(v, e);
    SaveBand(v, p.band);
    p.band_saved = true;
    const float cx = ColumnOfX(s, p.x);
    DrawVirtualLineIn(v, cx, VirtualY(s, y), cx, s.OriginY, s.MarkerColour);   // the cursor line
    if (!has_slope) {
        // Without a neighbour there is no slope to show: the last one would
        // be a wrong result.
        Write(io, "NO TE DERIVADA");
        s.AbortFlag = 3;
        return;
    }
    Write(io, "y'=");
    io.WriteNumber(RoundForDisplay(p.slope));
    const float half = 100.0f / static_cast<float>(s.PlotStep);
    const float d = 100.0f / (static_cast<float>(s.PlotStep) * s.UnitPixels) * s.XUnit;
    const float column = static_cast<float>(e);
    DrawVirtualLineIn(v, column - half, VirtualY(s, y - p.slope * d), column + half, VirtualY(s, y + p.slope * d),
                      s.MarkerColour);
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
    if (s.AbortFlag == 1) return;
    if (typed == 0.0f && v.input.InputText != "0") {
        s.AbortFlag = 2;
        WriteAt(io, s.TextRows, 1, "Valor de la x incorrecte");
        return;
    }
    std::string text = s.FieldText[static_cast<size_t>(StudySlot(v))];
    CompileExpression(v.expr, text, s.CalcStatus);
    Point p;
    p.x = typed;
    const float dx = RoundForDisplay(static_cast<float>(s.PlotStep) * s.XUnit / s.UnitPixels);
    for (;;) {
        ShowPoint(v, p);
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
        s.AbortFlag = 0;
    }
}

}  // namespace velunis
