// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <string_view>

namespace velunis {

// DejaVu Sans Mono cut down to the CP437 characters, as a PDF embeds it
// (FontFile2). Defined in a source file that tools/make_pdf_font.cpp
// generates at build time.
struct PdfFontFile {
    std::string_view deflated;  // the TrueType file, zlib-compressed
    size_t length;              // its size uncompressed
    int units_per_em;
    int ascent;
    int descent;
    int cap_height;  // the top of the capital H
    int box[4];      // the font's bounding box
};

extern const PdfFontFile kPdfFontRegular;
extern const PdfFontFile kPdfFontBold;

}  // namespace velunis
