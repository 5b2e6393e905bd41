// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend.h"

namespace velunis {

// The largest key script read, and the longest {wait N}: a day of virtual
// time, so that the clock cannot overflow however many waits a script holds.
constexpr size_t kMaxKeyScriptBytes = size_t{64} << 20;
constexpr int64_t kMaxWaitMs = int64_t{24} * 60 * 60 * 1000;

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

// A checked key script (UTF-8). Line breaks are ignored, every other
// character is a key, braces name the other keys: {Enter} {Esc} {Tab}
// {Backspace} {Space} {Del} {Up} {Down} {Left} {Right} {PgUp} {PgDn} {Home}
// {End} {F1}..{F10} {Ctrl+A}..{Ctrl+Z} {Ctrl+Left} {LBrace} {#N} {wait N}.
// A leading byte order mark is skipped.
//
// The text is checked whole when the script is made, in one pass, and kept;
// keys are decoded from it one at a time as they are taken, so a script
// costs its text and nothing per key.
class KeyScript {
public:
    KeyScript() = default;
    // Throws KeyScriptError naming the line and column of a fault.
    explicit KeyScript(std::string text);

    size_t size() const { return count_; }
    size_t Taken() const { return taken_; }
    size_t Left() const { return count_ - taken_; }
    // The next key; only while Left() > 0.
    const ScriptKey& Peek() const { return next_; }
    void Take();

private:
    // Decodes the key at pos_ into next_ and moves pos_ past it; false at the end.
    bool Decode();

    std::string text_;
    size_t pos_ = 0;
    size_t count_ = 0;
    size_t taken_ = 0;
    ScriptKey next_;
};

KeyScript ParseKeyScript(std::string text);

// Reads a key script file: at most kMaxKeyScriptBytes, any file that can be
// read to its end (a pipe included). False, with the reason, for a folder,
// an unreadable file, a read error or a file past the limit.
bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error);

}  // namespace velunis
