// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The last step of the print job: in the CGA profiles, after a
// confirmation box, the unit line and the screen copy of the graph; in VGA
// and EGA a message that the copy is for CGA only.
void PrintGraph(Velunis& v);
void ConfirmGraphPrint(Velunis& v);

// Where a failing printer write ends the print job.
void PrinterFailure(Velunis& v);

}  // namespace velunis
