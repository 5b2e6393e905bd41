// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>

namespace velunis {

// Glyph tables of the three cell sizes, indexed by CP437 byte. They are
// defined in a source file that make_fonts generates at build time; use
// GlyphRows() rather than these.
extern const uint8_t kGlyphs8x16[256][16];
extern const uint8_t kGlyphs8x14[256][14];
extern const uint8_t kGlyphs8x8[256][8];

}  // namespace velunis
