// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// ":Menú Imprimir" on the prompt line after a study, with the error bounds
// of its list; I prints, M or Esc leave. Leaves AbortFlag 1.
void PrintMenu(Velunis& v);

// The print job: header, the function texts, the list of the study just
// finished with its error line, then the copy of the graph. A printer that
// fails ends the job with the printer-failure box.
void PrintResults(Velunis& v);

void PrintErrorBounds(Velunis& v);
void ClearTitleAndPromptLines(Velunis& v);

}  // namespace velunis
