// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The nine help pages in a double-line frame, paged with A/R, PgDn/PgUp
// until the user leaves with Esc or S. `page` (1 to 9) is the page shown
// first and, on return, the last one shown. The caller's text screen is
// kept on text page 1 meanwhile and is back on page 0 when this returns;
// the caller has the text mode set.
void ShowHelp(Velunis& v, float& page);

}  // namespace velunis
