// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "platform/adapter.h"

namespace velunis {

// The key a tap on the screen at pixel (x, y) of the picture stands for (the
// text mode's picture is 640x400), named as a browser's KeyboardEvent.key:
// - a word that names a key: "ESC", "RETURN", "F1" to "F10", an arrow;
// - "Sí" and "no", the buttons of the yes/no boxes;
// - in the graphics screens, the key of the menu item or box line under the
//   finger: its capital or its one-character key ("Imprimir" I, "altres
//   Opcions" O, "Continua Menú" C or M, "9  integral definida" 9);
// - anywhere else a blank, which a "press a key" takes and a form ignores.
std::string TapKey(const Adapter& screen, int x, int y);

}  // namespace velunis
