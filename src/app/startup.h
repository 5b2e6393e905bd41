// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "core/velunis.h"

namespace velunis {

// The whole run: start-up, the display-profile trial with its fall-back
// chain, the main form. Returns when the program ends.
void RunProgram(Velunis& v, const std::string& command_tail);

// Connects the lower layers to the screens above them (the print menu, the
// main page); every run does it before anything is drawn.
void InstallHandoffs(Velunis& v);

// Fills the field table (rows and editable columns of the eleven fields).
void FillFieldTable(ProgramState& state);

// Reads the command tail: CommandLine in capitals and the switches N and M.
void ReadCommandLine(ProgramState& state, const std::string& command_tail);

// The end of the program when no graphics mode works.
void ShowNoAdapterScreen(Velunis& v);

}  // namespace velunis
