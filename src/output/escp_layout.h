#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace velunis {

// Where an ESC/P byte stream puts its ink, as a simple 9-pin
// Epson-compatible printer would, on A4 sheets. One interpreter for every
// kind of paper output: the desktop's cairo PDF and the web page's PDF
// writer draw what it reports.
//
// The paper: 80 columns of 10 cpi pica text centred across the sheet, 6
// lines per inch, half an inch of margin at the top and the bottom; a line
// that would pass the bottom margin goes to the next sheet, and sheets with
// nothing on them are left out. Understood: printable CP437 bytes, CR, LF
// (also back to the left margin, as ESC/P does), VT, FF, BS, TAB with the
// stops of ESC "D" (every 8 columns until set), SO / ESC SO double width to
// the end of the line (CR, LF, FF, DC4 end it), ESC "W", ESC "!", ESC
// "E"/"F" and ESC "G"/"H" (both drawn bold), ESC "0" "1" "2" "3" "A" "J"
// "j" line spacing and feed, ESC "$" and ESC "\" head moves, ESC "@" reset,
// and the 8-pin bit images ESC "*", "K", "L", "Y", "Z" at their printed
// size. Other commands are skipped with their parameters; 24-pin and 9-pin
// (ESC "^") images are skipped whole. A stream cut off inside a command
// ends there.

// Head positions are whole units: across in 1/720 inch from the left
// margin, down in 1/216 inch from the top of the sheet.
constexpr double kPaperWidthPt = 595;
constexpr double kPaperHeightPt = 842;
constexpr double kPicaPt = 7.2;   // one column of pica text
inline double PaperXPt(int x_units) { return (kPaperWidthPt - 80 * kPicaPt) / 2 + x_units / 10.0; }
inline double PaperYPt(int y_units) { return y_units / 3.0; }

// One character; its capitals hang from (x, y).
struct PrintedChar {
    int x = 0;
    int y = 0;
    uint8_t cp437 = ' ';
    bool bold = false;
    bool wide = false;   // double width
};

// Touching bit-image bands gathered into one picture: `width` x `height`
// dots, row-major, 1 for ink; dot columns `step` units apart, rows 1/72
// inch (one point) apart.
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

// Reports every character and picture of the stream, page by page. After
// the last call the sheet in the printer may hold ink that no EndPage has
// closed yet.
void LayOutEscP(std::string_view escp_bytes, PaperSink& sink);

}  // namespace velunis
