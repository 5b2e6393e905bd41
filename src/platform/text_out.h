#pragma once
#include <string_view>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace velunis {

// Writes a program text (UTF-8 in the source) at a text position.
inline void WriteAt(Platform& io, int row, int col, std::string_view utf8, bool newline = false) {
    io.MoveCursor(row, col);
    io.WriteText(Cp437(utf8), newline);
}

// Writes a program text at the cursor.
inline void Write(Platform& io, std::string_view utf8, bool newline = false) { io.WriteText(Cp437(utf8), newline); }

}  // namespace velunis
