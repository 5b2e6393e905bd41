// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// "|Continua Menú" on the prompt line: AbortFlag 0 after C, 1 after M.
void ContinueOrMenu(Velunis& v);

// One key without waiting: Esc asks ContinueOrMenu, any other key is lost.
void CheckEscape(Velunis& v);

}  // namespace velunis
