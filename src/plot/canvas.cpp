// SPDX-License-Identifier: GPL-2.0-or-later
#include "plot/canvas.h"

#include <cmath>

#include "platform/checked_math.h"

namespace velunis {

// Converts virtual coordinates to pixels for lines and points, and lays out the axes on top of
// that. DrawAxes stores the origin that the conversions between world and virtual coordinates
// read, so it has to run before a curve is sampled. A coordinate that cannot become a pixel drops
// its whole line or point.
void DrawVirtualLineIn(Velunis& v, float x1, float y1, float x2, float y2, int colour) {
    int16_t px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    if (!PixelX(v, x1, px1) || !PixelY(v, y1, py1) || !PixelX(v, x2, px2) || !PixelY(v, y2, py2)) return;
    v.io.DrawLine(px1, py1, px2, py2, colour);
}

void DrawVirtualLine(Velunis& v, float x1, float y1, float x2, float y2) {
    DrawVirtualLineIn(v, x1, y1, x2, y2, v.samples.CurveColour);
}

void PlotVirtualPoint(Velunis& v, float vx, float vy, int colour) {
    int16_t px = 0, py = 0;
    if (!PixelX(v, vx, px) || !PixelY(v, vy, py)) return;
    v.io.PlotPoint(px, py, colour);
}

namespace {

// The virtual position of an axis: |from| / |to - from| of `length`, after
// `start`. A step that faults leaves the origin as it was.
void Origin(Velunis& v, float from, float to, float length, float start, float& origin) {
    FaultHandler& f = v.faults;
    float span = 0, scaled = 0, part = 0, at = 0;
    // With ends -5 and 10 over 600 units from 20, the origin lies at 5 * 600 / 15 + 20 = 220.
    if (CheckedSub(f, to, from, span) && CheckedMul(f, std::fabs(from), length, scaled) &&
        CheckedDiv(f, scaled, std::fabs(span), part) && CheckedAdd(f, part, start, at)) {
        origin = at;
    }
}

}  // namespace

void DrawAxes(Velunis& v) {
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    d.AxisColour = s.ScreenMode == 1 ? 3 : 14;
    // DrawVirtualLine takes its colour from CurveColour, so the axes borrow it; DrawGraph sets the
    // curves' own afterwards.
    d.CurveColour = d.AxisColour;
    Origin(v, s.XLeft, s.XRight, 600, 20, s.OriginX);
    // YUpper comes first because virtual y grows downwards.
    Origin(v, s.YUpper, s.YLower, 320, 40, s.OriginY);
    DrawVirtualLine(v, s.OriginX, 40, s.OriginX, 360);
    // Ticks are 40 apart, which is 320 / 8 here and 600 / 15 on the X axis.
    for (float y = s.OriginY; y <= 360; y += 40) DrawVirtualLine(v, s.OriginX - 2, y, s.OriginX + 2, y);
    for (float y = s.OriginY; y >= 40; y -= 40) DrawVirtualLine(v, s.OriginX - 2, y, s.OriginX + 2, y);
    DrawVirtualLine(v, 20, s.OriginY, 620, s.OriginY);
    for (float x = s.OriginX; x <= 620; x += 40) DrawVirtualLine(v, x, s.OriginY - 2, x, s.OriginY + 2);
    for (float x = s.OriginX; x >= 20; x -= 40) DrawVirtualLine(v, x, s.OriginY - 2, x, s.OriginY + 2);
}

}  // namespace velunis
