// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The value prompt of the studies on the prompt line of the graph: the
// caller writes its prompt on row TextRows and sets InputFirstColumn. The
// number typed is returned (0 when none can be read); AbortFlag is 1 after
// Esc and must be tested first.
float ReadNumber(Velunis& v);

// Blanks the first 40 columns of the prompt line.
void ClearPromptLine(Velunis& v);

}  // namespace velunis
