// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// Reads fields 1 to 6 into XLeft, XRight, XUnit, YLower, YUpper, YUnit
// (an unreadable text gives 0).
void ParseAxisFields(ProgramState& state);

// Checks the six axis numbers against their ranges (a wrong entry reverts
// to the value in force before), keeps the X axis at 15 units and the Y
// axis at 8, and shows the result in fields 1 to 6.
void ValidateAxisFields(Velunis& v);

}  // namespace velunis
