// SPDX-License-Identifier: GPL-2.0-or-later
#include "plot/graph_image.h"

#include <cmath>

#include "platform/checked_math.h"
#include "plot/canvas.h"

namespace velunis {

namespace {

// Puts a graph back on the screen, by copying saved pixels or by redrawing axes and curves from
// the sample store. Saving and restoring both choose their buffer layout from ScreenMode, so it
// must not change between them. The redraw steps through the colours in slot order, and none of
// this sets the screen mode except EnterGraphMode.
constexpr int kStripWidth = 160;

bool WideProfile(const ProgramState& s) { return s.ScreenMode == 12 || s.ScreenMode == 9; }

bool OutsideBand(float row) { return row <= 20 || row >= 380; }

void RedrawFromSamples(Velunis& v) {
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    v.io.ClearScreen();
    DrawAxes(v);
    d.CurveColour = FirstCurveColourBase(s);
    int k = 1;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        // k numbers the non-empty slots, so an empty one uses up neither a count nor a colour.
        if (s.FieldText[static_cast<size_t>(slot)].empty() || k > s.CurvesDrawn) continue;
        d.CurveColour = NextCurveColour(s, d.CurveColour);
        int last_column = kLastPlotColumn - s.PlotStep;
        // Only the last curve can be partial: unless GraphState is 2 it ends at PlotX, or at the
        // full range when the conversion fails.
        if (k == s.CurvesDrawn && s.GraphState != 2) {
            int16_t stopped = 0;
            if (CheckedToInt16(v.faults, s.PlotX, stopped)) last_column = stopped;
        }
        int run = 0;
        for (int c = kFirstPlotColumn + s.PlotStep; c <= last_column; c += s.PlotStep) {
            run = d.SampleMark(slot, c) == 'N' ? 0 : run + 1;
            // A segment needs values at both ends, so the first column after a gap only starts a
            // new run.
            if (run <= 1) continue;
            const float previous_row = VirtualY(s, d.SampleValue(slot, c - s.PlotStep));
            const float row = VirtualY(s, d.SampleValue(slot, c));
            // The ends are not moved to the band here: the screen clips them.
            if (OutsideBand(previous_row) && OutsideBand(row)) continue;
            DrawVirtualLine(v, static_cast<float>(c - s.PlotStep), previous_row, static_cast<float>(c), row);
        }
        ++k;
    }
}

}  // namespace

int16_t FirstCurveColourBase(const ProgramState& s) { return s.ScreenMode == 1 ? 0 : 8; }

int16_t NextCurveColour(const ProgramState& s, int16_t colour) {
    ++colour;
    // The wrap value is never returned: the cycle restarts at the first curve's colour, 1 from
    // base 0 or 9 from base 8.
    if (colour == s.CurveColourWrap) colour = s.ScreenMode == 1 ? 1 : 9;
    return colour;
}

void EnterGraphMode(Velunis& v) {
    v.io.SetScreenMode(v.state.ScreenMode);
    // CGA1 shows the graph on dark grey with the green, red and brown set.
    if (v.state.ScreenMode == 1) v.io.SetColour(std::nullopt, 8);
}

void SaveGraphImage(Velunis& v) {
    ProgramState& s = v.state;
    if (WideProfile(s)) {
        // Strips cover columns 0-159, 160-319, 320-479 and 480-639, in buffers 1 to 4.
        for (int i = 0; i < 4; ++i) {
            v.io.SaveRect(i * kStripWidth, 0, i * kStripWidth + kStripWidth - 1, s.MaxPixelRow,
                          s.ImageBuffer[static_cast<size_t>(i + 1)]);
        }
    } else {
        v.io.SaveRect(0, 0, s.ScreenMode == 1 ? 319 : 639, 199, s.ImageBuffer[1]);
    }
}

void RestoreGraphImage(Velunis& v) {
    ProgramState& s = v.state;
    if (!s.KeepGraphImage) {
        RedrawFromSamples(v);
        return;
    }
    if (WideProfile(s)) {
        for (int i = 0; i < 4; ++i)
            v.io.RestoreRect(i * kStripWidth, 0, s.ImageBuffer[static_cast<size_t>(i + 1)], false);
    } else {
        v.io.RestoreRect(0, 0, s.ImageBuffer[1], false);
    }
}

}  // namespace velunis
