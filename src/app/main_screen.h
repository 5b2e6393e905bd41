// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The text page of the main form: frame, title, display mode, axis fields
// with their previous values and rules, the function fields and the
// command bar. Rewrites the axis field texts from the numbers in force.
void DrawMainScreen(Velunis& v);

// Name shown after "Mode Pantalla: " for a screen mode.
const char* ModeName(int16_t screen_mode);

}  // namespace velunis
