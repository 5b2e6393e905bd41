// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The calculator dialog over the main form: one formula typed, one result
// shown, then the form's page comes back.
void RunCalculator(Velunis& v);

}  // namespace velunis
