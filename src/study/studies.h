// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// Runs the one-function study of an option of the options box ("1" to
// "9", "A" to "H"). Its exit code is left in AbortFlag.
void RunStudy(Velunis& v, char option);

}  // namespace velunis
