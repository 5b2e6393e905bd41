// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace velunis {

// Prints an ESC/P byte stream, as a simple 9-pin Epson-compatible printer
// would, onto A4 pages of a PDF at `pdf_path` (an output file: see
// platform/output_file.h).
//
// The paper: 80 columns of 10 cpi pica text, 6 lines per inch, scaled down
// to fit inside margins of at least 15 mm all round; a line that would pass
// the bottom margin goes to the next sheet, and sheets with
// nothing on them are left out (an empty stream still gives one page).
// Understood: printable CP437 bytes, CR, LF (also back to the left margin,
// as ESC/P does), VT, FF, BS, TAB with the stops of ESC "D" (every 8
// columns until set), SO / ESC SO double width to the end of the line
// (CR, LF, FF, DC4 end it), ESC "W", ESC "!", ESC "E"/"F" and ESC "G"/"H"
// (both drawn bold), ESC "0" "1" "2" "3" "A" "J" "j" line spacing and feed,
// ESC "$" and ESC "\" head moves, ESC "@" reset, and the 8-pin bit images
// ESC "*", "K", "L", "Y", "Z" at their printed size. Other commands are
// skipped with their parameters; 24-pin and 9-pin (ESC "^") images are
// skipped whole. A stream cut off inside a command ends there.
//
// False, with `error` set, when the PDF cannot be made or written.
// The PDF has a title with the date, the date it was made and the
// program's name in its metadata.
bool RenderEscPToPdf(std::string_view escp_bytes, const std::string& pdf_path, std::string& error);
// The same PDF into `pdf`.
bool RenderEscPToPdfBytes(std::string_view escp_bytes, std::string& pdf, std::string& error);

// The same for several print jobs, each starting on a new sheet.
bool RenderEscPJobsToPdf(std::span<const std::string_view> jobs, const std::string& pdf_path, std::string& error);

// The same PDF into `pdf`.
bool RenderEscPJobsToPdfBytes(std::span<const std::string_view> jobs, std::string& pdf, std::string& error);

// What a PDF says about itself: its title and the moment it was made,
// written in UTC (the same moment gives the same bytes).
struct PdfInfo {
    std::string title;
    std::time_t made = 0;
};
bool RenderEscPJobsToPdfBytes(std::span<const std::string_view> jobs, const PdfInfo& info, std::string& pdf,
                              std::string& error);

}  // namespace velunis
