// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/tangent_band.h"

#include <cmath>

#include "platform/checked_math.h"
#include "plot/canvas.h"

namespace velunis {

// Handles the screen band that a tangent covers. BandAround computes its pixel limits, SaveBand
// keeps it before DrawTangent draws, and RestoreBand then removes the line. Both use image buffer
// 5, so a second save replaces the first.
TangentBand BandAround(Velunis& v, int column) {
    const ProgramState& s = v.state;
    const float half = 100.0f / static_cast<float>(s.PlotStep);
    const float c = static_cast<float>(column);
    TangentBand band;
    int16_t px = 0;
    // With PlotStep 2 and XScale 1, column 30 reaches from -20 to 80, so left becomes 0. A failed
    // conversion leaves the side at 0.
    if (CheckedToInt16(v.faults, (c - half) / s.XScale, px)) band.left = px < 0 ? 0 : px;
    const float last = 639.0f / s.XScale;
    if (CheckedToInt16(v.faults, (c + half) / s.XScale, px)) {
        // XScale 2 makes the last pixel 319.5, cut to 319.
        band.right = static_cast<float>(px) > last ? static_cast<int>(std::trunc(last)) : px;
    }
    return band;
}

namespace {

// The tangent's y above the virtual column `column`.
bool TangentRow(const ProgramState& s, float column, float x, float y, float slope, float& row) {
    float run = 0, rise = 0, at = 0;
    // Point-slope form: slope 2 through (1, 3) gives 3 + 2 * 3 = 9 at x = 4.
    if (!TrySub(ColumnX(s, column), x, run) || !TryMul(slope, run, rise) || !TryAdd(y, rise, at)) return false;
    row = VirtualY(s, at);
    return true;
}

}  // namespace

void DrawTangent(Velunis& v, float column, float x, float y, float slope) {
    const ProgramState& s = v.state;
    const float half = 100.0f / static_cast<float>(s.PlotStep);
    float left = 0, right = 0;
    if (!TangentRow(s, column - half, x, y, slope, left) || !TangentRow(s, column + half, x, y, slope, right)) return;
    DrawVirtualLineIn(v, column - half, left, column + half, right, s.MarkerColour);
}

void SaveBand(Velunis& v, const TangentBand& band) {
    v.io.KeepRect(band.left, 0, band.right, v.state.MaxPixelRow, v.state.ImageBuffer[5]);
}

void RestoreBand(Velunis& v, const TangentBand& band) { v.io.PutBackRect(band.left, 0, v.state.ImageBuffer[5]); }

}  // namespace velunis
