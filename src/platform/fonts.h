// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace velunis {

// The three PC character cell sizes, all 256 CP437 glyphs each, generated at
// build time from Debian's console fonts. Rows are 8 pixels wide, the most
// significant bit is the leftmost pixel.

// Returns cell_h bytes for the glyph of `ch`; cell_h is 8, 14 or 16
// (any other height gives the 16-row font).
const uint8_t* GlyphRows(int cell_h, uint8_t ch);

}  // namespace velunis
