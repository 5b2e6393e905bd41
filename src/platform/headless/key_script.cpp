// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/key_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"

namespace velunis {

namespace {

// The keys named in braces.
struct NamedKey {
    std::string_view name;
    // For an extended key this holds two characters, NUL and the scan code; for the others it is
    // one character.
    Key key;
};

// Names are stored in lower case because NamedKeyOf compares them with text already put through
// Lower. The table is built at the first call and shared afterwards. "lbrace" is needed because a
// bare '{' in a script opens a name.
const std::array<NamedKey, 15>& NamedKeys() {
    static const std::array<NamedKey, 15> keys{{
        {"enter", PlainKey(Control::Enter)},
        {"esc", PlainKey(Control::Esc)},
        {"tab", PlainKey(Control::Tab)},
        {"backspace", PlainKey(Control::Backspace)},
        {"space", PlainKey(' ')},
        {"lbrace", PlainKey('{')},
        {"del", ExtendedKey(Scan::Del)},
        {"up", ExtendedKey(Scan::Up)},
        {"down", ExtendedKey(Scan::Down)},
        {"left", ExtendedKey(Scan::Left)},
        {"right", ExtendedKey(Scan::Right)},
        {"pgup", ExtendedKey(Scan::PgUp)},
        {"pgdn", ExtendedKey(Scan::PgDn)},
        {"home", ExtendedKey(Scan::Home)},
        {"end", ExtendedKey(Scan::End)},
    }};
    return keys;
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes of
// UTF-8 text would give where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Blanks around the number are dropped, then the whole rest must be digits with an optional minus:
// " 12 " gives 12, while "12x", "+5" and an overflowing number fail. The range is left to the
// caller.
bool ParseInt(std::string_view s, int64_t& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Expects a lower-case name without its braces. The table is tried first, then the numbered and
// Ctrl forms; a form whose number is out of range falls through to the failure at the end, so
// "f11" sets `ok` to false.
Key NamedKeyOf(const std::string& name, bool& ok) {
    ok = true;
    for (const NamedKey& k : NamedKeys()) {
        if (name == k.name) return k.key;
    }
    if (name.size() >= 2 && name[0] == 'f') {
        int64_t n = 0;
        if (ParseInt(std::string_view(name).substr(1), n) && n >= 1 && n <= 10) {
            // FunctionScan counts from 0, hence the minus one: "f1" gives 59 + 0 and "f10" gives
            // 59 + 9 = 68.
            return ExtendedKey(FunctionScan(Scan::F1, static_cast<int>(n) - 1));
        }
    }
    if (name == "ctrl+left") return ExtendedKey(Scan::CtrlLeft);
    // Exactly six characters means one letter after "ctrl+", so "ctrl+a" gives 1 and "ctrl+z"
    // gives 26.
    if (name.size() == 6 && name.rfind("ctrl+", 0) == 0 && name[5] >= 'a' && name[5] <= 'z') {
        return PlainKey(static_cast<uint8_t>(name[5] - 'a' + 1));
    }
    if (name.size() >= 2 && name[0] == '#') {
        int64_t n = 0;
        if (ParseInt(std::string_view(name).substr(1), n) && n >= 0 && n <= 255) {
            // "#0" yields a one-character key holding NUL, which IsExtended does not mistake for
            // an extended key, since those have two characters.
            return PlainKey(static_cast<uint8_t>(n));
        }
    }
    ok = false;
    return {};
}

// Reads one key from `text` at `pos`, past line breaks and {wait N}; false
// at the end of the text. Throws KeyScriptError at a fault. Every byte is
// looked at once: a brace is closed on its own line or not at all.
struct Cursor {
    size_t pos = 0;
    int line = 1;
    int column = 1;
};

// Keeps error messages short when a brace encloses a long stretch of text.
std::string Shown(std::string_view raw) {
    constexpr size_t kShown = 40;
    return raw.size() <= kShown ? std::string(raw) : std::string(raw.substr(0, kShown)) + "...";
}

bool ReadKey(std::string_view text, Cursor& at, ScriptKey& out) {
    // Lives outside the loop so that a wait carries over line breaks to the key that follows it.
    std::optional<int64_t> wait;
    while (at.pos < text.size()) {
        const char c = text[at.pos];
        if (c == '\n') {
            ++at.line;
            at.column = 1;
            ++at.pos;
            continue;
        }
        // Leaves the column alone, so files with CR LF line ends report the same positions as
        // those with LF.
        if (c == '\r') {
            ++at.pos;
            continue;
        }
        if (c == '{') {
            size_t close = at.pos + 1;
            while (close < text.size() && text[close] != '}' && text[close] != '\n') ++close;
            // The search stops at a line break as well as at the end, so a forgotten brace is
            // reported where it opens rather than swallowing later lines.
            if (close >= text.size() || text[close] != '}') throw KeyScriptError(at.line, at.column, "unclosed '{'");
            const std::string_view raw = text.substr(at.pos + 1, close - at.pos - 1);
            const std::string name = Lower(raw);
            if (name.rfind("wait ", 0) == 0) {
                int64_t ms = 0;
                if (!ParseInt(std::string_view(name).substr(5), ms) || ms < 0) {
                    throw KeyScriptError(at.line, at.column, "bad wait time in {" + Shown(raw) + "}");
                }
                if (ms > kMaxWaitMs) {
                    throw KeyScriptError(
                        at.line, at.column,
                        "wait longer than a day (" + std::to_string(kMaxWaitMs) + " ms) in {" + Shown(raw) + "}");
                }
                wait = ms;
                // Inside braces the column moves by bytes, both braces included: "{wait 5}" has
                // close - pos = 7 and adds 8.
                at.column += static_cast<int>(close - at.pos + 1);
                at.pos = close + 1;
                continue;
            }
            bool ok = false;
            Key key = NamedKeyOf(name, ok);
            if (!ok) throw KeyScriptError(at.line, at.column, "unknown key name {" + Shown(raw) + "}");
            at.column += static_cast<int>(close - at.pos + 1);
            at.pos = close + 1;
            out = ScriptKey{std::move(key), wait};
            return true;
        }
        // The cursor moves only once the character is accepted, so an error names the character's
        // own position. A character of several bytes counts as one column.
        size_t next = at.pos;
        const std::optional<char32_t> cp = NextCodePoint(text, next);
        if (!cp) throw KeyScriptError(at.line, at.column, "invalid UTF-8");
        const int code = Cp437OfUnicode(*cp);
        // Code 0 is refused along with unmapped characters; a script that wants it writes {#0}.
        if (code <= 0) throw KeyScriptError(at.line, at.column, "character without a PC key code");
        at.pos = next;
        ++at.column;
        out = ScriptKey{PlainKey(static_cast<uint8_t>(code)), wait};
        return true;
    }
    return false;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// The first pass uses its own cursor and only counts, leaving pos_ at 0. Because it throws at a
// fault, the later Decode calls run over text already found valid. The first key is then decoded
// ahead, which is what lets Peek be a plain accessor.
KeyScript::KeyScript(std::string text) : text_(std::move(text)) {
    if (std::string_view(text_).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text_.erase(0, kByteOrderMark.size());
    Cursor check;
    ScriptKey key;
    while (ReadKey(text_, check, key)) ++count_;
    if (count_ > 0) Decode();
}

bool KeyScript::Decode() {
    Cursor at;
    // Only the offset is kept between keys. The line and column restart at 1 here, as they serve
    // error messages alone. An offset, unlike a view into text_, also stays valid when the script
    // is moved.
    at.pos = pos_;
    const bool found = ReadKey(text_, at, next_);
    pos_ = at.pos;
    return found;
}

// Keeps next_ one key ahead of taken_. After the last key next_ is left as it was, so Left() must
// be checked before Peek; further calls do nothing.
void KeyScript::Take() {
    if (taken_ >= count_) return;
    ++taken_;
    if (taken_ < count_) Decode();
}

KeyScript ParseKeyScript(std::string text) { return KeyScript(std::move(text)); }

bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error) {
    auto fail = [&](const std::string& reason) {
        error = path + ": " + reason;
        return false;
    };
    // O_NOCTTY keeps a terminal given as the path from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot read the key script: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail("cannot read the key script: it is a folder");
    }
    text.clear();
    // Left unfilled: a start spends no time clearing what read() writes.
    constexpr size_t kChunkBytes = size_t{1} << 16;
    const std::unique_ptr<char[]> chunk(new char[kChunkBytes]);
    for (;;) {
        const ssize_t n = ::read(fd, chunk.get(), kChunkBytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close() may overwrite errno before the message is made.
            const int e = errno;
            ::close(fd);
            return fail(std::string("cannot read the key script: ") + std::strerror(e));
        }
        if (n == 0) break;
        // Tested before appending, so `text` never grows past the limit; a file of exactly the
        // limit passes. Counting bytes as they come also covers pipes, whose size is not known
        // beforehand.
        if (text.size() + static_cast<size_t>(n) > kMaxKeyScriptBytes) {
            ::close(fd);
            return fail("the key script is larger than " + std::to_string(kMaxKeyScriptBytes >> 20) + " MB");
        }
        text.append(chunk.get(), static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace velunis
