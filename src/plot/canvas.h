// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

#include "core/velunis.h"
#include "platform/checked_math.h"

namespace velunis {

// The virtual canvas, 640 x 400 units for every display profile, and its
// conversions. The plot window covers virtual x 20..620 and y 40..360; plot
// columns are the integer virtual x 20..620.

// World x shown at a virtual x, and back; the virtual y of a world y. They
// compute in single precision: a value beyond the float range becomes
// infinite and is refused when it is turned into a pixel. Inline: the
// drawing converts two a column.
inline float ColumnX(const ProgramState& s, float column) { return (column - s.OriginX) * s.XUnit / s.UnitPixels; }
inline float ColumnOfX(const ProgramState& s, float x) { return x * s.UnitPixels / s.XUnit + s.OriginX; }
inline float VirtualY(const ProgramState& s, float y) { return s.OriginY - y * s.UnitPixels / s.YUnit; }

// A virtual coordinate as a pixel (quotient by the scale, halves to even).
// A value outside the 16-bit range faults and gives false. Inline: the
// drawing converts six a column.
inline bool PixelX(Velunis& v, float vx, int16_t& px) { return CheckedToInt16(v.faults, vx / v.state.XScale, px); }
inline bool PixelY(Velunis& v, float vy, int16_t& py) { return CheckedToInt16(v.faults, vy / v.state.YScale, py); }

// A line between two virtual points in CurveColour; not drawn when an end
// cannot be converted to a pixel.
void DrawVirtualLine(Velunis& v, float x1, float y1, float x2, float y2);
// A line between two virtual points in a given colour.
void DrawVirtualLineIn(Velunis& v, float x1, float y1, float x2, float y2, int colour);
// One virtual point in a colour.
void PlotVirtualPoint(Velunis& v, float vx, float vy, int colour);

// Sets AxisColour, CurveColour, OriginX and OriginY and draws both axes
// with a tick per unit counted from the origin.
void DrawAxes(Velunis& v);

}  // namespace velunis
