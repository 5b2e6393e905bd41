// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The last step of the print job: after a confirmation box, the unit line
// and the screen copy of the graph, in the CGA profiles and, when the job
// goes only to a PDF, in VGA and EGA too; else in VGA and EGA a message
// that the copy is for CGA only.
void PrintGraph(Velunis& v);
void ConfirmGraphPrint(Velunis& v);

// Where a failing printer write ends the print job.
void PrinterFailure(Velunis& v);

}  // namespace velunis
