// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <string_view>

namespace velunis {

// An ESC/P byte stream as the bytes of a PDF, without cairo (the web
// page's print jobs): the pages of output/escp_layout.h, text in the
// embedded DejaVu Sans Mono that cairo embeds for the desktop, with every
// CP437 character searchable and copyable, bit images as one-bit image
// masks, a title and a creation date (output/print_date.h). An empty
// stream still gives one page.
std::string PdfOfEscP(std::string_view escp_bytes);

}  // namespace velunis
