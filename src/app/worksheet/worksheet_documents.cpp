// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/worksheet/worksheet_documents.h"

#include <algorithm>
#include <cstdio>

#include "app/worksheet/worksheet_parser.h"
#include "output/escp_layout.h"
#include "platform/cp437.h"
#include "platform/escp_codes.h"

namespace velunis {

namespace {

// The layout's units down the sheet: 1/216 inch.
constexpr int kLineUnits = 36;
// One band of a picture: 8 dots at 72 an inch is 1/9 inch, or 24/216.
constexpr int kBandUnits = 24;
// A point is 1/72 inch, hence the 3 units for each. Dividing by the paper scale gives the height
// in the layout's own units, before scaling.
constexpr int kPageUnits = static_cast<int>((kPaperHeightPt - 2 * kPaperMarginPt) / kPaperScale * 3);
constexpr int kColumns = 80;
// Pictures are 72 dots an inch both ways (ESC "*" 5), across the 8 inches
// of a line.
constexpr int kLineDots = 576;
// 4 by 3 inches at 72 dots an inch.
constexpr int kGraphWidth = 288, kGraphHeight = 216;
// Four pictures and three gaps fill a line exactly: 4 * 132 + 3 * 16 = 576 dots. Changing one of
// these numbers means checking the sum against kLineDots.
constexpr int kThumbWidth = 132, kThumbHeight = 99, kThumbGap = 16;
constexpr size_t kThumbsPerLine = 4;
// Pictures start 148 dots apart, about 20 characters at 80 to the 8-inch line, so 19 keep a
// caption clear of the next one.
constexpr size_t kCaptionChars = 19;

// A picture with one byte a dot, 0 or 1, row after row from the top. At does not check its
// arguments.
struct Dots {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink;
    uint8_t& At(int x, int y) {
        return ink[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

Dots Blank(int width, int height) {
    return {width, height, std::vector<uint8_t>(static_cast<size_t>(width * height), 0)};
}

// The graph area of a screen (the title row and the prompt row left out) as
// width x height dots, a dot inked where any pixel under it is not the
// background, so thin lines survive the reduction.
Dots DotsOf(const Adapter& screen, int text_rows, int cell_height, int width, int height) {
    Dots d = Blank(width, height);
    // A run that stopped on a text screen gives a blank picture of the requested size, so callers
    // can still merge or place it.
    if (!screen.Graphics() || screen.pixels.empty()) return d;
    const int top = cell_height;
    const int bottom = std::max(top + 1, (text_rows - 1) * cell_height);
    const int rows = bottom - top;
    const int columns = screen.Width();
    for (int y = 0; y < height; ++y) {
        const int y0 = top + y * rows / height;
        const int y1 = std::max(y0 + 1, top + (y + 1) * rows / height);
        for (int x = 0; x < width; ++x) {
            // Neighbouring dots take adjoining pixel ranges, so a reduction skips no pixel: with
            // 640 columns on 288 dots, dot 1 covers pixels 2 and 3. The max gives each dot at
            // least one pixel when the screen is smaller than the picture.
            const int x0 = x * columns / width;
            const int x1 = std::max(x0 + 1, (x + 1) * columns / width);
            uint8_t ink = 0;
            for (int py = y0; py < y1 && !ink; ++py) {
                for (int px = x0; px < x1; ++px) {
                    if (screen.Pixel(px, py) != 0) {
                        ink = 1;
                        break;
                    }
                }
            }
            d.At(x, y) = ink;
        }
    }
    return d;
}

// Both pictures must have the same size, as the bytes are combined by index alone.
void Merge(Dots& into, const Dots& more) {
    for (size_t i = 0; i < into.ink.size(); ++i) into.ink[i] |= more.ink[i];
}

// Adds the ink without erasing what the line already holds. Dots past the right edge are dropped,
// but x must not be negative and the line must be at least as high as the picture.
void Place(Dots& line, const Dots& picture, int x) {
    for (int y = 0; y < picture.height; ++y) {
        for (int k = 0; k < picture.width; ++k) {
            if (x + k < line.width) line.At(x + k, y) |= picture.ink[static_cast<size_t>(y * picture.width + k)];
        }
    }
}

// An ESC/P stream with its height kept, one block at a time.
class Block {
public:
    void Text(const std::string& utf8, bool bold = false, bool wide = false) {
        const int width = wide ? kColumns / 2 : kColumns;
        // The text is converted to CP437 before wrapping, so one byte is one character and the
        // width counts columns. Wide characters take two columns each, hence half the width.
        for (const std::string& line : Wrap(Cp437(utf8), static_cast<size_t>(width))) {
            if (bold) bytes_ += {escp::kEsc, escp::kEmphasized};
            // Shift out lasts only to the end of the printed line, so it is sent again for every
            // wrapped line and needs no code to end it.
            if (wide) bytes_ += escp::kShiftOut;
            bytes_ += line;
            if (bold) bytes_ += {escp::kEsc, escp::kEmphasizedOff};
            End();
        }
    }
    // Printed bytes whose lines all end in a line feed, as the print job's lists.
    // Its empty lines are left out: the sheet keeps the list's lines, not
    // the paper it fed.
    void Printed(const std::string& escp) {
        for (size_t start = 0; start < escp.size();) {
            size_t end = escp.find('\n', start);
            end = end == std::string::npos ? escp.size() : end + 1;
            const std::string line = escp.substr(start, end - start);
            start = end;
            if (line.find_first_not_of("\r\n") == std::string::npos) continue;
            bytes_ += line;
            // A last line without a line feed gets one, so that the paper moves by the kLineUnits
            // counted below.
            if (line.back() != '\n') bytes_ += "\r\n";
            height_ += kLineUnits;
        }
    }
    void Blank(int lines = 1) {
        for (int i = 0; i < lines; ++i) End();
    }
    // Texts at 1/60-inch positions on one line.
    void Captions(const std::vector<std::pair<int, std::string>>& items) {
        for (const auto& [at, text] : items) {
            // The position goes out as low byte, then high byte: 370 is sent as 114 and 1, since
            // 114 + 256 = 370.
            bytes_ += {escp::kEsc, escp::kAbsolutePosition, static_cast<char>(at & 0xFF), static_cast<char>(at >> 8)};
            bytes_ += Cp437(text).substr(0, kCaptionChars);
        }
        End();
    }
    void Picture(const Dots& d) {
        // The line feed after each band must move the paper by exactly 8 dots, or the bands would
        // overlap or show gaps.
        bytes_ += {escp::kEsc, escp::kSpacing216, static_cast<char>(kBandUnits)};
        // Rounds up, so 216 dots take 27 bands and 99 take 13, the last with 3 rows of dots and 5
        // empty ones.
        for (int band = 0; band < (d.height + 7) / 8; ++band) {
            bytes_ +=
                {escp::kEsc, escp::kBitImage, 5, static_cast<char>(d.width & 0xFF), static_cast<char>(d.width >> 8)};
            for (int x = 0; x < d.width; ++x) {
                uint8_t bits = 0;
                for (int pin = 0; pin < 8; ++pin) {
                    const int y = band * 8 + pin;
                    // The top dot of a band is the highest bit, 0x80. Rows below the picture's end
                    // stay white.
                    if (y < d.height && d.ink[static_cast<size_t>(y * d.width + x)])
                        bits |= static_cast<uint8_t>(0x80 >> pin);
                }
                bytes_ += static_cast<char>(bits);
            }
            bytes_ += "\r\n";
            height_ += kBandUnits;
        }
        // Back to 1/6 inch, the 36 units that End and Printed count for each line; without it,
        // later text would be spaced as bands and Height would be wrong.
        bytes_ += {escp::kEsc, escp::kSpacingSixth};
    }
    const std::string& Bytes() const { return bytes_; }
    int Height() const { return height_; }

private:
    void End() {
        bytes_ += "\r\n";
        height_ += kLineUnits;
    }
    // Breaks at the last space that leaves at most width characters, and inside a word when there
    // is none. A space at position 0 is not used, as it would give an empty line. An empty text
    // still gives one line.
    static std::vector<std::string> Wrap(const std::string& text, size_t width) {
        std::vector<std::string> lines;
        std::string rest = text;
        while (rest.size() > width) {
            size_t cut = rest.rfind(' ', width);
            if (cut == std::string::npos || cut == 0) cut = width;
            lines.push_back(rest.substr(0, cut));
            rest = rest.substr(cut == width ? cut : cut + 1);
        }
        lines.push_back(rest);
        return lines;
    }
    std::string bytes_;
    int height_ = 0;
};

// Blocks on sheets: a block that does not fit in what is left of a sheet
// starts the next one.
class Document {
public:
    Document() {
        // The tab stops of the program's print job, for its lists.
        bytes_ += {escp::kEsc, escp::kTabStops, 15, 35, 0};
    }
    // y_ is the height used on the current sheet, in the units of Block::Height. The space before
    // a block is left out at the top of a sheet and when the block moves to a new one.
    void Add(const Block& block, int space_before_lines) {
        const int space = y_ == 0 ? 0 : space_before_lines * kLineUnits;
        if (y_ + space + block.Height() > kPageUnits) {
            // An unused sheet is not fed out, so a block taller than a sheet does not leave a
            // blank one before it.
            if (y_ > 0) bytes_ += escp::kFormFeed;
            y_ = 0;
        } else {
            // Bare line feeds are enough here, as each block ends its last line with a carriage
            // return and leaves the spacing at 1/6 inch.
            bytes_ += std::string(static_cast<size_t>(space / kLineUnits), '\n');
            y_ += space;
        }
        bytes_ += block.Bytes();
        // A block that fills the sheet to its end feeds it out.
        y_ += block.Height();
        // A block taller than a sheet runs on over the next ones, and the remainder is its place
        // on the last: two and a half sheets leave y_ at half a sheet.
        if (y_ >= kPageUnits) y_ %= kPageUnits;
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    int y_ = 0;
};

// %g drops needless zeros, so -7.5 gives "-7.5" and 4 gives "4".
std::string Number(float x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(x));
    return text;
}

// What the sheets ask for, in the words of the options box.
std::string Question(const WorksheetStudy& s) {
    std::string q = s.name;
    // Keys 1, 2, 8 and H read values[0] without a check, so their studies must come with at least
    // one value.
    if (s.key == '1') q = "imatge de x = " + s.values[0];
    if (s.key == '2') q = "antiimatges de y = " + s.values[0];
    if (s.key == '8') q = "derivada en x = " + s.values[0];
    if (s.key == 'H') q += " des de x = " + s.values[0];
    if (s.values.size() == 2) q += " de " + s.values[0] + " a " + s.values[1];
    // A capital to start: ASCII, or the à of "àrea".
    if (!q.empty() && q[0] >= 'a' && q[0] <= 'z') q[0] = static_cast<char>(q[0] - 'a' + 'A');
    // In UTF-8, à is C3 A0 and À is C3 80, so changing the second byte is enough.
    if (q.rfind("\xC3\xA0", 0) == 0) q[1] = '\x80';
    return q + ":";
}

void Heading(Block& b, const WorksheetExercise& e, size_t number) {
    b.Text("Exercici " + std::to_string(number) + ". " + e.title, true);
    b.Blank();
    for (size_t i = 0; i < e.functions.size(); ++i) {
        // The letter comes from the field's place, so empty fields are skipped without renaming
        // the others: a function in the third field is always H.
        if (!e.functions[i].empty())
            b.Text(std::string(1, static_cast<char>('F' + i)) + "(x) = " + e.functions[i], true);
    }
    b.Text("Eix X de " + Number(e.XLeft) + " a " + Number(e.XRight) + " (unitat " + Number(e.XUnit) + ");  eix Y de " +
           Number(e.YLower) + " a " + Number(e.YUpper) + " (unitat " + Number(e.YUnit) + ")");
    b.Blank();
}

// Pads the picture to a full line, since Block::Picture prints from the left margin: 288 dots
// start at dot 144.
Dots Centred(const Dots& picture) {
    Dots line = Blank(kLineDots, picture.height);
    Place(line, picture, (kLineDots - picture.width) / 2);
    return line;
}

// The studies whose result is a drawing of their own rather than marks on
// the graph: the intervals, the derived graphs, the hatched integrals.
bool DrawsItsOwn(char key) { return std::string_view("9ABCDEFGHR").find(key) != std::string_view::npos; }

void Title(Block& b, const std::string& title, const std::string& kind) {
    if (!title.empty()) b.Text(title, true, true);
    b.Text(kind, true);
    b.Blank();
}

}  // namespace

// Builds both documents in one pass, so exercises and questions carry the same numbers in each.
// outcomes must hold one entry for every exercise, in the same order, as they are matched by
// index.
WorksheetDocuments MakeWorksheetDocuments(const Worksheet& sheet, const std::vector<ExerciseOutcome>& outcomes) {
    Document key;
    Document student;
    for (size_t n = 0; n < sheet.exercises.size(); ++n) {
        const WorksheetExercise& e = sheet.exercises[n];
        const ExerciseOutcome& o = outcomes[n];
        Block k;
        Block s;
        if (n == 0) {
            Title(k, sheet.title, "Solucionari");
            Title(s, sheet.title, "Nom:");
        }
        Heading(k, e, n + 1);
        Heading(s, e, n + 1);

        Dots graph = DotsOf(o.graph, o.text_rows, o.cell_height, kGraphWidth, kGraphHeight);
        // Pointers into o.studies, which stays unchanged here; their addresses later give each
        // study's number.
        std::vector<const StudyOutcome*> own;
        // Studies that only mark the graph share one picture, their final screens laid over each
        // other. DotsOf cuts off the prompt row, so no menu text gets into it.
        for (const StudyOutcome& r : o.studies) {
            if (DrawsItsOwn(r.study.key))
                own.push_back(&r);
            else
                Merge(graph, DotsOf(r.end, o.text_rows, o.cell_height, kGraphWidth, kGraphHeight));
        }
        k.Picture(Centred(graph));
        // The student's sheet gets the empty axes in the same place and size as the key's graph.
        s.Picture(Centred(DotsOf(o.axes, o.text_rows, o.cell_height, kGraphWidth, kGraphHeight)));
        k.Blank();
        s.Blank();

        for (size_t i = 0; i < o.studies.size(); ++i) {
            const StudyOutcome& r = o.studies[i];
            const std::string question = std::to_string(i + 1) + ") " + Question(r.study);
            k.Text(question, true);
            s.Text(question, true);
            const bool drawn = std::string_view("BCDEFGH").find(r.study.key) != std::string_view::npos;
            // The printed list comes first. Failing that, a finished study with its own drawing
            // refers to the picture of the same number, and others repeat what the prompt line
            // showed.
            if (!r.list.empty()) {
                k.Printed(r.list);
            } else if (r.ended_normally && drawn) {
                k.Text("   (a la gràfica " + std::to_string(i + 1) + ")");
            } else if (!r.shown.empty()) {
                k.Text("   " + r.shown);
            }
            if (!r.ended_normally) k.Text("   (l'estudi no acaba: el programa s'hi atura, com amb un alumne)");
            // Room for the student's answer.
            s.Blank(3);
        }

        // The studies that draw their own result, side by side under their names.
        if (!own.empty()) k.Blank();
        for (size_t first = 0; first < own.size(); first += kThumbsPerLine) {
            Dots line = Blank(kLineDots, kThumbHeight);
            std::vector<std::pair<int, std::string>> captions;
            for (size_t j = first; j < std::min(own.size(), first + kThumbsPerLine); ++j) {
                const int x = static_cast<int>(j - first) * (kThumbWidth + kThumbGap);
                size_t index = 0;
                while (&o.studies[index] != own[j]) ++index;
                // Turns dots of 1/72 inch into the 1/60 inch of Captions: the second picture
                // starts at dot 148, so its caption goes to 123. The number is the study's place
                // in the whole exercise, matching its question.
                captions.emplace_back(x * 60 / 72, std::to_string(index + 1) + ") " + own[j]->study.keyword);
                Place(line, DotsOf(own[j]->end, o.text_rows, o.cell_height, kThumbWidth, kThumbHeight), x);
            }
            k.Captions(captions);
            k.Picture(line);
            k.Blank();
        }
        // An exercise is added as one block, so it stays on one sheet whenever it fits there.
        key.Add(k, 2);
        student.Add(s, 2);
    }
    return {key.Bytes(), student.Bytes()};
}

// The whole worksheet is parsed before the first run starts. Outcomes are collected in exercise
// order, as MakeWorksheetDocuments needs, and exceptions pass on to the caller.
WorksheetDocuments WorksheetDocumentsOf(std::string_view worksheet_text) {
    const Worksheet sheet = ParseWorksheet(worksheet_text);
    std::vector<ExerciseOutcome> outcomes;
    for (const WorksheetExercise& e : sheet.exercises) outcomes.push_back(RunExercise(sheet, e));
    return MakeWorksheetDocuments(sheet, outcomes);
}

}  // namespace velunis
