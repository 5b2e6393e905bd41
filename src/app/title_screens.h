// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "platform/platform.h"

namespace velunis {

// The two screens that open every run: the coloured title screen, which
// waits for a key, and the information screen, which stays one minute or
// until a key is pressed during it.
void ShowTitleScreen(Platform& io);
void ShowInformationScreen(Platform& io);

}  // namespace velunis
