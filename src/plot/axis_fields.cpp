// SPDX-License-Identifier: GPL-2.0-or-later
#include "plot/axis_fields.h"

#include "platform/number_format.h"

namespace velunis {

namespace {
// Turns the six axis numbers into field texts, dropping at most one leading blank from each.
std::string FieldTextOf(float x) {
    std::string text = FormatNumber(x);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return text;
}
}  // namespace

void FormatAxisFields(ProgramState& s) {
    // Must keep the order ParseAxisFields reads back: units follow their ends, unlike in
    // LastGoodAxis, where both come last.
    const float values[6] = {s.XLeft, s.XRight, s.XUnit, s.YLower, s.YUpper, s.YUnit};
    for (int i = 0; i < 6; ++i) s.FieldText[static_cast<size_t>(i + 1)] = FieldTextOf(values[i]);
}

}  // namespace velunis
