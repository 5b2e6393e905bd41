// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend.h"

namespace velunis {

// One key press of a key script. `wait_ms` is set when a {wait N} stands
// before it: the key then arrives N ms of virtual time after the previous
// one; otherwise it arrives when the program next blocks for a key.
struct ScriptKey {
    Key key;
    std::optional<int64_t> wait_ms;
};

struct KeyScriptError : std::runtime_error {
    KeyScriptError(int line_no, int column_no, const std::string& what)
        : std::runtime_error(what), line(line_no), column(column_no) {}
    int line;
    int column;
};

// Parses a key script (UTF-8). Line breaks are ignored, every other
// character is a key, braces name the other keys: {Enter} {Esc} {Tab}
// {Backspace} {Space} {Del} {Up} {Down} {Left} {Right} {PgUp} {PgDn} {Home}
// {End} {F1}..{F10} {Ctrl+A}..{Ctrl+Z} {Ctrl+Left} {LBrace} {#N} {wait N}.
// Throws KeyScriptError naming the line and column of a fault.
std::vector<ScriptKey> ParseKeyScript(std::string_view text);

}  // namespace velunis
