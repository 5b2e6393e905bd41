// SPDX-License-Identifier: GPL-2.0-or-later
#include "plot/axis_validation.h"

#include <string>

#include "expr/round_for_display.h"
#include "platform/checked_math.h"
#include "platform/number_format.h"
#include "plot/axis_fields.h"

namespace velunis {

namespace {

enum Axis { kXLeft, kXRight, kYLower, kYUpper, kXUnit, kYUnit };

// Rescales one axis around the origin so that it spans `units` of the new
// unit: both ends are the old ends times unit / old span * units.
void Rescale(Velunis& v, float unit, float old_low, float old_high, float units, float& low, float& high) {
    FaultHandler& faults = v.faults;
    float span = 0;
    float factor = 0;
    float end = 0;
    if (!CheckedSub(faults, old_high, old_low, span)) return;
    if (!CheckedDiv(faults, unit, span, factor)) return;
    if (!CheckedMul(faults, factor, units, factor)) return;
    if (CheckedMul(faults, factor, old_high, end)) high = RoundForDisplay(end);
    if (CheckedMul(faults, factor, old_low, end)) low = RoundForDisplay(end);
}

// The unit of an axis from its ends, rounded to four decimals through a
// 16-bit integer: above 3.2767 the conversion faults and the quotient stays
// unrounded.
void UnitFromRange(Velunis& v, float low, float high, float units, float& unit) {
    FaultHandler& faults = v.faults;
    float span = 0;
    if (!CheckedSub(faults, high, low, span)) return;
    if (!CheckedDiv(faults, span, units, unit)) return;
    float scaled = 0;
    int16_t whole = 0;
    if (!CheckedMul(faults, unit, 10000.0f, scaled)) return;
    if (!CheckedToInt16(faults, scaled, whole)) return;
    unit = static_cast<float>(whole) / 10000.0f;
}

}  // namespace

void ParseAxisFields(ProgramState& s) {
    s.XLeft = ReadDecimalNumber(s.FieldText[1]);
    s.XRight = ReadDecimalNumber(s.FieldText[2]);
    s.XUnit = ReadDecimalNumber(s.FieldText[3]);
    s.YLower = ReadDecimalNumber(s.FieldText[4]);
    s.YUpper = ReadDecimalNumber(s.FieldText[5]);
    s.YUnit = ReadDecimalNumber(s.FieldText[6]);
}

void ValidateAxisFields(Velunis& v) {
    ProgramState& s = v.state;
    auto& L = s.LastGoodAxis;
    L = {s.XLeft, s.XRight, s.YLower, s.YUpper, s.XUnit, s.YUnit};
    ParseAxisFields(s);

    if (!(s.XLeft >= -30000 && s.XLeft <= 0) || (s.XLeft == 0 && s.XRight == 0)) s.XLeft = L[kXLeft];
    if (!(s.XRight >= 0 && s.XRight <= 30000) || (s.XLeft == 0 && s.XRight == 0)) s.XRight = L[kXRight];
    if (!(s.YLower >= -30000 && s.YLower <= 0) || (s.YLower == 0 && s.YUpper == 0)) s.YLower = L[kYLower];
    if (!(s.YUpper >= 0 && s.YUpper <= 30000) || (s.YLower == 0 && s.YUpper == 0)) s.YUpper = L[kYUpper];
    if (!(s.XUnit > 0 && s.XUnit <= 2000)) s.XUnit = L[kXUnit];
    if (!(s.YUnit > 0 && s.YUnit <= 2000)) s.YUnit = L[kYUnit];

    if (s.XUnit != L[kXUnit]) {
        Rescale(v, s.XUnit, L[kXLeft], L[kXRight], 15, s.XLeft, s.XRight);
    } else if (s.YUnit != L[kYUnit]) {
        Rescale(v, s.YUnit, L[kYLower], L[kYUpper], 8, s.YLower, s.YUpper);
    } else if (s.XLeft != L[kXLeft] || s.XRight != L[kXRight]) {
        UnitFromRange(v, s.XLeft, s.XRight, 15, s.XUnit);
    } else if (s.YLower != L[kYLower] || s.YUpper != L[kYUpper]) {
        UnitFromRange(v, s.YLower, s.YUpper, 8, s.YUnit);
    }

    // A unit rounded to 0 or a range that the rounding of its ends made a
    // single point is as wrong as any entry out of range: the axis reverts.
    if (!(s.XUnit > 0) || !(s.XLeft < s.XRight)) {
        s.XLeft = L[kXLeft];
        s.XRight = L[kXRight];
        s.XUnit = L[kXUnit];
    }
    if (!(s.YUnit > 0) || !(s.YLower < s.YUpper)) {
        s.YLower = L[kYLower];
        s.YUpper = L[kYUpper];
        s.YUnit = L[kYUnit];
    }

    FormatAxisFields(s);
    v.io.SetColour(0, 7);
    for (size_t i = 1; i <= 6; ++i) {
        v.io.MoveCursor(s.FieldRow[i], s.FieldFirstColumn[i]);
        v.io.WriteText(s.FieldText[i] + std::string(12, ' '));
    }
}

}  // namespace velunis
