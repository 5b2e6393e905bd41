// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The menu line of the graph: back to the main form, printing, the
// options box of the one-function studies, the two-function studies and
// the help pages. Returns when the user presses M.
void StudyMenu(Velunis& v);

}  // namespace velunis
