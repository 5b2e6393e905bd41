// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "platform/platform.h"

namespace velunis {

// The print-screen service with the graphics dump loaded: appends the
// current graphics screen to the printer as 8-pin ESC/P bit-image bands.
// Colour 0 (the background) is white paper, every other colour a black dot.
// The text mode prints nothing. A printer that refuses the bytes is a fault.
// What Platform::PrintScreen sends.
void PrintScreenEscP(Platform& io);

}  // namespace velunis
