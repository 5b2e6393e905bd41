// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/program_state.h"

namespace velunis {

// Fields 1 to 6 get the texts of the six axis numbers in force: the
// standard number format without its leading blank.
void FormatAxisFields(ProgramState& state);

}  // namespace velunis
