// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace velunis {

// ASCII is its own CP437: such a text (the prompt line a sweep rewrites at
// every column) is written as it is, without a converted copy.
inline bool IsAscii(std::string_view utf8) {
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Writes a program text at the cursor.
inline void Write(Platform& io, std::string_view utf8, bool newline = false) {
    if (IsAscii(utf8)) {
        io.WriteText(utf8, newline);
    } else {
        io.WriteText(Cp437(utf8), newline);
    }
}

// Writes a program text (UTF-8 in the source) at a text position.
inline void WriteAt(Platform& io, int row, int col, std::string_view utf8, bool newline = false) {
    io.MoveCursor(row, col);
    Write(io, utf8, newline);
}

// A text repeated `count` times (frame lines).
inline std::string Repeat(std::string_view utf8, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += utf8;
    return out;
}

// The first `count` characters of a field text.
inline std::string Left(const std::string& text, int count) {
    return count <= 0 ? std::string() : text.substr(0, std::min(text.size(), static_cast<size_t>(count)));
}

// At most `count` characters of a field text from 1-based position `from`.
inline std::string Mid(const std::string& text, int from, int count) {
    if (count <= 0 || from < 1 || from > static_cast<int>(text.size())) return {};
    return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

}  // namespace velunis
