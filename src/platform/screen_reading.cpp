// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screen_reading.h"

#include "platform/cp437.h"

namespace velunis {

namespace {

// CP437's box-drawing and shading characters: frames, not words.
bool IsFrame(int ch) { return ch >= 0xB0 && ch <= 0xDF; }

}  // namespace

std::vector<std::string> ScreenLines(const Adapter& screen) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(screen.info->rows));
    for (int row = 0; row < screen.info->rows; ++row) {
        std::string cp437;
        bool blank_pending = false;
        for (int col = 0; col < screen.info->cols; ++col) {
            const int ch = AdapterReadChar(screen, row, col);
            if (ch <= ' ' || ch == 0xFF || IsFrame(ch)) {
                // A blank counts only once a character is kept, and is written only before the
                // next one, so both ends stay bare: "│ A  B │" gives "A B".
                blank_pending = !cp437.empty();
                continue;
            }
            if (blank_pending) cp437 += ' ';
            blank_pending = false;
            cp437 += static_cast<char>(ch);
        }
        lines.push_back(Utf8FromCp437(cp437));
    }
    return lines;
}

bool ScreenReader::Read(const Adapter& screen, ScreenReading& reading) {
    reading.lines = ScreenLines(screen);
    reading.changed.clear();
    for (size_t i = 0; i < reading.lines.size(); ++i) {
        const std::string& line = reading.lines[i];
        // last_ is shorter on the first call or after a switch from 25 to 30 rows; the rows beyond
        // it count as changed.
        if (!line.empty() && (i >= last_.size() || last_[i] != line)) reading.changed.push_back(line);
    }
    // Compares whole lists, not reading.changed: a line that was erased returns true though it
    // adds nothing to changed.
    const bool changed = reading.lines != last_;
    last_ = reading.lines;
    return changed;
}

}  // namespace velunis
