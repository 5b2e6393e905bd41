#pragma once
#include <string>

#include "state/velunis.h"

namespace velunis {

// The whole run: start-up, the display-profile trial with its fall-back
// chain, the main form. Returns when the program ends.
void RunProgram(Velunis& v, const std::string& command_tail);

// Fills the field table (rows and editable columns of the eleven fields).
void FillFieldTable(ProgramState& state);

// Reads the command tail: CommandLine in capitals and the switches N and M.
void ReadCommandLine(ProgramState& state, const std::string& command_tail);

// The end of the program when no graphics mode works.
void ShowNoAdapterScreen(Velunis& v);

}  // namespace velunis
