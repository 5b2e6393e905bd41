#pragma once
#include <string>
#include <string_view>

namespace velunis {

// Prints an ESC/P byte stream onto A4 pages of a PDF at `pdf_path`, laid
// out as output/escp_layout.h says, text in DejaVu Sans Mono (written
// whole, then moved into place, so a reader never sees half a file). An
// empty stream still gives one page.
//
// False, with `error` set, when the PDF cannot be made or written.
bool RenderEscPToPdf(std::string_view escp_bytes, const std::string& pdf_path, std::string& error);

}  // namespace velunis
