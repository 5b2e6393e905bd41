// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The studies of two drawn functions: the area between them and their
// intersection points. Their exit code is left in AbortFlag.
void AreaBetweenFunctions(Velunis& v);
void IntersectionStudy(Velunis& v);

}  // namespace velunis
