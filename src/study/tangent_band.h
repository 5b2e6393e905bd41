// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The full-height screen band under a tangent drawn at a plot column: from
// 100 / PlotStep virtual columns left of it to as many right of it, in
// pixel columns, kept inside the screen.
struct TangentBand {
    int left = 0;
    int right = 0;
};

TangentBand BandAround(Velunis& v, int column);

// The tangent of slope `slope` through (x, y), drawn in MarkerColour from
// virtual column `column` - 100 / PlotStep to `column` + 100 / PlotStep.
// Not drawn when an end lies beyond single precision.
void DrawTangent(Velunis& v, float column, float x, float y, float slope);

// Keeps the band (image buffer 5 holds its size), and puts back what was
// drawn over it since.
void SaveBand(Velunis& v, const TangentBand& band);
void RestoreBand(Velunis& v, const TangentBand& band);

}  // namespace velunis
