// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/tangent_band.h"

#include <cmath>

#include "platform/checked_math.h"

namespace velunis {

TangentBand BandAround(Velunis& v, int column) {
    const ProgramState& s = v.state;
    const float half = 100.0f / static_cast<float>(s.PlotStep);
    const float c = static_cast<float>(column);
    TangentBand band;
    int16_t px = 0;
    if (CheckedToInt16(v.faults, (c - half) / s.XScale, px)) band.left = px < 0 ? 0 : px;
    const float last = 639.0f / s.XScale;
    if (CheckedToInt16(v.faults, (c + half) / s.XScale, px)) {
        band.right = static_cast<float>(px) > last ? static_cast<int>(std::trunc(last)) : px;
    }
    return band;
}

void SaveBand(Velunis& v, const TangentBand& band) {
    v.io.SaveRect(band.left, 0, band.right, v.state.MaxPixelRow, v.state.ImageBuffer[5]);
}

void RestoreBand(Velunis& v, const TangentBand& band) { v.io.RestoreRect(band.left, 0, v.state.ImageBuffer[5], false); }

}  // namespace velunis
