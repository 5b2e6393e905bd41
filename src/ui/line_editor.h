// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The one-line insert-mode editor of the calculator and of the value
// prompts. The caller fills the input field first; the result is InputText
// (upper case after Enter) and AbortFlag (1 after Esc).
void EditLine(Velunis& v);
void RedrawInputField(Velunis& v);
void ToggleTextCursor(Velunis& v);
void ToggleGraphicsCursor(Velunis& v);

}  // namespace velunis
