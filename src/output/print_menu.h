#pragma once
#include "state/velunis.h"

namespace velunis {

// The print menu after a study and the print job of the menu line.
void PrintMenu(Velunis& v);
void PrintResults(Velunis& v);

}  // namespace velunis
