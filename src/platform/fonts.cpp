// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/fonts.h"

#include "platform/font_data.h"

namespace velunis {

// Picks the table by cell height and returns a pointer into it, so callers free nothing.
const uint8_t* GlyphRows(int cell_h, uint8_t ch) {
    switch (cell_h) {
        case 8: return kGlyphs8x8[ch];
        case 14: return kGlyphs8x14[ch];
        default: return kGlyphs8x16[ch];
    }
}

}  // namespace velunis
