// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "platform/adapter.h"

namespace velunis {

// The characters of the screen, one UTF-8 line per text row: page 0 in the
// text mode; in a graphics mode each cell read back from its pixels (a
// blank for a one-colour cell, U+FFFD for a cell that shows no glyph).
std::string ScreenText(const Adapter& screen);

// Writes the screen as a PNG at the mode's own size, blinking text in its
// visible phase. False, with `error`, when the file cannot be written.
bool WriteScreenshot(const Adapter& screen, const std::string& path, std::string& error);

}  // namespace velunis
