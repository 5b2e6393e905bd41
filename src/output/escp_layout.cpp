// SPDX-License-Identifier: GPL-2.0-or-later
#include "output/escp_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/escp_codes.h"

namespace velunis {
namespace {

// Head positions are whole units: across in 1/720 inch (every dot density
// and the pica pitch are whole numbers of them), down in 1/216 inch, the
// line-spacing unit of a 9-pin printer. One point of the unscaled paper is
// 10 units across and 3 units down.
constexpr double kYUnitsPerPoint = 3;
constexpr int kXUnitsPerInch = 720;

constexpr int kPica = kXUnitsPerInch / 10;
constexpr int kLineUnits = 80 * kPica;  // 8 inches
constexpr int kPageTop = 0;
constexpr int kPageBottom = static_cast<int>((kPaperHeightPt - 2 * kPaperMarginPt) / kPaperScale * kYUnitsPerPoint);

constexpr int kDefaultSpacing = 36;  // 1/6 inch
constexpr int kTextHeight = 36;
constexpr int kPins = 8;
constexpr int kDotRow = 3;  // 1/72 inch between pins
constexpr int kBandHeight = kPins * kDotRow;
constexpr size_t kMaxTabs = 32;

// ESC "*" densities. Only the 8-pin modes are printed; the 24- and 48-pin
// ones move the head and are otherwise skipped. An unknown mode is taken
// as one byte per column and skipped.
struct BitImageMode {
    int m;
    int dpi;
    int bytes_per_column;
};
constexpr auto kBitImageModes = std::to_array<BitImageMode>({
    {0, 60, 1},
    {1, 120, 1},
    {2, 120, 1},
    {3, 240, 1},
    {4, 80, 1},
    {5, 72, 1},
    {6, 90, 1},
    {7, 144, 1},
    {32, 60, 3},
    {33, 120, 3},
    {38, 90, 3},
    {39, 180, 3},
    {40, 360, 3},
    {71, 180, 6},
    {72, 360, 6},
    {73, 360, 6},
});

BitImageMode BitImageModeOf(int m) {
    for (const BitImageMode& mode : kBitImageModes) {
        if (mode.m == m) return mode;
    }
    return {m, 0, 1};
}

// Commands that are read past without effect here, with their number of
// parameter bytes.
struct SkippedCommand {
    uint8_t code;
    uint8_t parameters;
};
constexpr auto kSkippedCommands = std::to_array<SkippedCommand>({
    {'-', 1}, {'S', 1}, {'T', 0}, {'4', 0}, {'5', 0}, {'x', 1}, {'k', 1}, {'p', 1}, {'l', 1},
    {'Q', 1}, {'N', 1}, {'O', 0}, {'M', 0}, {'P', 0}, {'g', 0}, {'+', 1}, {'R', 1}, {'t', 1},
    {'6', 0}, {'7', 0}, {'8', 0}, {'9', 0}, {'<', 0}, {'U', 1}, {'s', 1}, {'a', 1}, {' ', 1},
    {'q', 1}, {'r', 1}, {'#', 0}, {'=', 0}, {'>', 0}, {'I', 1}, {'i', 1}, {'m', 1}, {'w', 1},
    {'e', 2}, {'f', 2}, {'%', 1}, {'?', 2}, {25, 1},  {'u', 1}, {'h', 1}, {':', 3}, {'/', 1},
});

class Input {
public:
    explicit Input(std::string_view bytes) : bytes_(bytes) {}

    bool Byte(uint8_t& b) {
        if (pos_ >= bytes_.size()) return false;
        b = static_cast<uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool Word(int& n) {
        uint8_t lo = 0;
        uint8_t hi = 0;
        if (!Byte(lo) || !Byte(hi)) return false;
        n = lo | (hi << 8);
        return true;
    }
    std::optional<std::string_view> Take(size_t n) {
        if (bytes_.size() - pos_ < n) {
            pos_ = bytes_.size();
            return std::nullopt;
        }
        const std::string_view part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }
    bool SkipPast(uint8_t terminator) {
        for (uint8_t b = 0; Byte(b);) {
            if (b == terminator) return true;
        }
        return false;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// Consecutive bit-image bands that touch (same left edge and density, each
// starting where the one above ends) are gathered into one picture, so the
// graph goes into the PDF as one image without seams between bands.
struct Picture {
    int x = 0;
    int y = 0;
    int step = 0;  // units between dot columns
    std::vector<std::string> bands;

    bool Continues(int at_x, int at_y, int at_step) const {
        return !bands.empty() && at_x == x && at_step == step &&
               at_y == y + kBandHeight * static_cast<int>(bands.size());
    }
};

class PaperPrinter {
public:
    explicit PaperPrinter(PaperSink& sink) : sink_(sink) { Reset(); }

    void Print(Input& in) {
        for (uint8_t b = 0; in.Byte(b);) {
            if (!Control(b, in)) return;
        }
    }

    void Finish() { FlushPicture(); }

    // The next job starts at the top of a fresh sheet.
    void NextJob() {
        EjectPage();
        CarriageReturn();
    }

private:
    // False when the stream ends inside a command.
    bool Control(uint8_t b, Input& in) {
        switch (b) {
            case escp::kEsc: return Escape(in);
            case escp::kBackspace: x_ = std::max(0, x_ - CharWidth()); return true;
            case escp::kTab: Tab(); return true;
            case escp::kLineFeed:
            case escp::kVerticalTab: LineFeed(); return true;
            case escp::kFormFeed:
                EjectPage();
                CarriageReturn();
                return true;
            case escp::kCarriageReturn: CarriageReturn(); return true;
            case escp::kShiftOut: one_line_double_ = true; return true;
            case escp::kShiftOutOff: one_line_double_ = false; return true;
            default:
                // Other control codes and DEL print nothing.
                if (b >= 32 && b != 127) Char(b);
                return true;
        }
    }

    bool Escape(Input& in) {
        uint8_t code = 0;
        uint8_t n = 0;
        int word = 0;
        if (!in.Byte(code)) return false;
        switch (code) {
            case escp::kReset: Reset(); return true;
            case escp::kEmphasized: emphasized_ = true; return true;
            case escp::kEmphasizedOff: emphasized_ = false; return true;
            case escp::kDoubleStrike: double_strike_ = true; return true;
            case escp::kDoubleStrikeOff: double_strike_ = false; return true;
            case escp::kShiftOut: one_line_double_ = true; return true;
            case escp::kCondensed: return true;  // pica only here
            case escp::kDoubleWidth:
                if (!in.Byte(n)) return false;
                double_width_ = (n & 1) != 0;  // 0/1 or "0"/"1"
                return true;
            case escp::kMasterSelect:
                if (!in.Byte(n)) return false;
                emphasized_ = (n & 0x08) != 0;
                double_strike_ = (n & 0x10) != 0;
                double_width_ = (n & 0x20) != 0;
                return true;
            case escp::kSpacingEighth: spacing_ = 27; return true;
            case escp::kSpacing7of72: spacing_ = 21; return true;
            case escp::kSpacingSixth: spacing_ = kDefaultSpacing; return true;
            case escp::kSpacing216:
                if (!in.Byte(n)) return false;
                spacing_ = n;
                return true;
            case escp::kSpacing72:
                if (!in.Byte(n)) return false;
                spacing_ = n * kDotRow;
                return true;
            case escp::kFeed216:
                if (!in.Byte(n)) return false;
                Feed(n);
                return true;
            case escp::kReverseFeed216:
                if (!in.Byte(n)) return false;
                y_ = std::max(kPageTop, y_ - n);
                return true;
            case escp::kAbsolutePosition:
                if (!in.Word(word)) return false;
                x_ = std::min(kLineUnits, word * (kXUnitsPerInch / 60));
                return true;
            case escp::kRelativePosition:
                if (!in.Word(word)) return false;
                x_ = std::clamp(x_ + static_cast<int16_t>(word) * (kXUnitsPerInch / 120), 0, kLineUnits);
                return true;
            case escp::kTabStops: return SetTabs(in);
            case escp::kBitImage:
                if (!in.Byte(n) || !in.Word(word)) return false;
                return BitImage(in, n, word);
            case escp::kSingleDensity:
            case escp::kDoubleDensity:
            case escp::kDoubleSpeed:
            case escp::kQuadrupleDensity:
                if (!in.Word(word)) return false;
                return BitImage(in, std::string_view("KLYZ").find(static_cast<char>(code)), word);
            case escp::kNinePinImage:  // 9-pin images: two bytes per column
                if (!in.Byte(n) || !in.Word(word)) return false;
                return in.Take(2 * static_cast<size_t>(word)).has_value();
            case escp::kExtended:  // the extended commands carry their own length
                if (!in.Byte(n) || !in.Word(word)) return false;
                return in.Take(static_cast<size_t>(word)).has_value();
            case escp::kVerticalTabs: return in.SkipPast(0);
            case escp::kVerticalTabChannel: return in.Byte(n) && in.SkipPast(0);
            case escp::kPageLength:  // page length; ESC "C" NUL n in inches
                if (!in.Byte(n)) return false;
                return n != 0 || in.Byte(n);
            default:
                for (const SkippedCommand& skipped : kSkippedCommands) {
                    if (skipped.code == code) return in.Take(skipped.parameters).has_value();
                }
                return true;  // unknown: only the command byte is taken
        }
    }

    void Reset() {
        tabs_.clear();
        for (size_t i = 1; i <= kMaxTabs; ++i) tabs_.push_back(static_cast<int>(8 * i) * kPica);
        spacing_ = kDefaultSpacing;
        emphasized_ = double_strike_ = one_line_double_ = double_width_ = false;
        x_ = 0;
    }

    // ESC "D": columns counted from the left margin, ascending; NUL or a
    // column not beyond the previous one ends the list.
    bool SetTabs(Input& in) {
        tabs_.clear();
        int previous = 0;
        for (uint8_t n = 0;;) {
            if (!in.Byte(n)) return false;
            if (n <= previous) return true;
            previous = n;
            if (tabs_.size() < kMaxTabs) tabs_.push_back(n * kPica);
        }
    }

    void Tab() {
        const auto next = std::upper_bound(tabs_.begin(), tabs_.end(), x_);
        if (next != tabs_.end() && *next < kLineUnits) x_ = *next;
    }

    int CharWidth() const { return one_line_double_ || double_width_ ? 2 * kPica : kPica; }

    void CarriageReturn() {
        x_ = 0;
        one_line_double_ = false;
    }

    void LineFeed() {
        CarriageReturn();
        Feed(spacing_);
    }

    void Feed(int units) {
        y_ += units;
        if (y_ >= kPageBottom) EjectPage();
    }

    void MakeRoom(int height) {
        if (y_ + height > kPageBottom) EjectPage();
    }

    // Sheets with nothing printed on them are not kept.
    void EjectPage() {
        FlushPicture();
        if (page_has_ink_) sink_.EndPage();
        page_has_ink_ = false;
        y_ = kPageTop;
    }

    void Char(uint8_t b) {
        if (x_ + CharWidth() > kLineUnits) {
            // A full line prints and the paper moves on, as the printer's
            // line buffer does.
            LineFeed();
        }
        const int width = CharWidth();
        if (b != ' ') {
            MakeRoom(kTextHeight);
            sink_.Char({x_, y_, b, emphasized_ || double_strike_, width == 2 * kPica});
            page_has_ink_ = true;
        }
        x_ += width;
    }

    bool BitImage(Input& in, size_t m, int columns) {
        const BitImageMode mode = BitImageModeOf(static_cast<int>(m));
        const std::optional<std::string_view> data =
            in.Take(static_cast<size_t>(columns) * static_cast<size_t>(mode.bytes_per_column));
        if (!data) return false;
        if (mode.dpi == 0 || columns == 0) return true;
        const int step = kXUnitsPerInch / mode.dpi;
        if (mode.bytes_per_column == 1) {
            MakeRoom(kBandHeight);
            // Dots beyond the right margin are not printed.
            const size_t visible = static_cast<size_t>(std::clamp((kLineUnits - x_) / step, 0, columns));
            if (!picture_.Continues(x_, y_, step)) {
                FlushPicture();
                picture_ = Picture{x_, y_, step, {}};
            }
            picture_.bands.emplace_back(data->substr(0, visible));
            if (data->substr(0, visible).find_first_not_of('\0') != std::string_view::npos) page_has_ink_ = true;
        }
        x_ = std::min(kLineUnits, x_ + columns * step);
        return true;
    }

    void FlushPicture() {
        if (picture_.bands.empty()) return;
        size_t width = 0;
        for (const std::string& band : picture_.bands) width = std::max(width, band.size());
        const int height = kPins * static_cast<int>(picture_.bands.size());
        if (width > 0) DrawPicture(static_cast<int>(width), height);
        picture_.bands.clear();
    }

    void DrawPicture(int width, int height) {
        PrintedPicture out{picture_.x, picture_.y, picture_.step, width, height, {}};
        out.dots.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        for (size_t b = 0; b < picture_.bands.size(); ++b) {
            const std::string& band = picture_.bands[b];
            for (size_t column = 0; column < band.size(); ++column) {
                const auto bits = static_cast<uint8_t>(band[column]);
                for (size_t pin = 0; pin < kPins; ++pin) {
                    // Bit 7 is the top pin.
                    if ((bits & (0x80u >> pin)) != 0) {
                        out.dots[(b * kPins + pin) * static_cast<size_t>(width) + column] = 1;
                    }
                }
            }
        }
        sink_.Picture(out);
    }

    PaperSink& sink_;
    int x_ = 0;
    int y_ = kPageTop;
    int spacing_ = kDefaultSpacing;
    std::vector<int> tabs_;
    bool emphasized_ = false;
    bool double_strike_ = false;
    bool one_line_double_ = false;
    bool double_width_ = false;
    bool page_has_ink_ = false;
    Picture picture_;
};

}  // namespace

void LayOutEscPJobs(std::span<const std::string_view> jobs, PaperSink& sink) {
    PaperPrinter printer(sink);
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (i > 0) printer.NextJob();
        Input in(jobs[i]);
        printer.Print(in);
    }
    printer.Finish();
}

}  // namespace velunis
