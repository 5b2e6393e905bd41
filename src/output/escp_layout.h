// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace velunis {

// Where an ESC/P byte stream puts its ink, as a simple 9-pin
// Epson-compatible printer would, on A4 sheets. One interpreter for every
// kind of paper output: the desktop's cairo PDF and the web page's PDF
// writer draw what it reports.
//
// The paper: 80 columns of 10 cpi pica text, 6 lines per inch, scaled down
// to fit inside margins of at least 15 mm all round; a line that would pass
// the bottom margin goes to the next sheet, and sheets with nothing on them
// are left out. Understood: printable CP437 bytes, CR, LF
// (also back to the left margin, as ESC/P does), VT, FF, BS, TAB with the
// stops of ESC "D" (every 8 columns until set), SO / ESC SO double width to
// the end of the line (CR, LF, FF, DC4 end it), ESC "W", ESC "!", ESC
// "E"/"F" and ESC "G"/"H" (both drawn bold), ESC "0" "1" "2" "3" "A" "J"
// "j" line spacing and feed, ESC "$" and ESC "\" head moves, ESC "@" reset,
// and the 8-pin bit images ESC "*", "K", "L", "Y", "Z" at their printed
// size. Other commands are skipped with their parameters; 24-pin and 9-pin
// (ESC "^") images are skipped whole. A stream cut off inside a command
// ends there.

// Head positions are whole units of the unscaled paper: across in 1/720
// inch from the left margin, down in 1/216 inch from the top margin. On the
// sheet (A4, in points) the paper is moved inside the margins and scaled
// down by kPaperScale.
constexpr double kPaperWidthPt = 595;
constexpr double kPaperHeightPt = 842;
constexpr double kPaperMarginPt = 43;  // 15.2 mm
constexpr double kPicaPt = 7.2;        // one column of pica text, unscaled
constexpr double kPaperScale = (kPaperWidthPt - 2 * kPaperMarginPt) / (80 * kPicaPt);
inline double PaperXPt(int x_units) { return kPaperMarginPt + kPaperScale * x_units / 10.0; }
inline double PaperYPt(int y_units) { return kPaperMarginPt + kPaperScale * y_units / 3.0; }

// One character; its capitals hang from (x, y).
struct PrintedChar {
    int x = 0;
    int y = 0;
    uint8_t cp437 = ' ';
    bool bold = false;
    bool wide = false;  // double width
};

// Touching bit-image bands gathered into one picture: `width` x `height`
// dots, row-major, 1 for ink; dot columns `step` units apart, rows 1/72
// inch (one unscaled point) apart.
struct PrintedPicture {
    int x = 0;
    int y = 0;
    int step = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> dots;
};

class PaperSink {
public:
    virtual ~PaperSink() = default;
    virtual void Char(const PrintedChar& c) = 0;
    virtual void Picture(const PrintedPicture& p) = 0;
    // The sheet is full or fed out, and has ink on it.
    virtual void EndPage() = 0;
};

// Reports every character and picture of the print jobs, page by page,
// each job from a new sheet. After the last call the sheet in the printer
// may hold ink that no EndPage has closed yet.
void LayOutEscPJobs(std::span<const std::string_view> jobs, PaperSink& sink);

}  // namespace velunis
