// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/key_script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/cp437.h"

namespace velunis {

namespace {

// The keys named in braces.
struct NamedKey {
    std::string_view name;
    Key key;
};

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

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool ParseInt(std::string_view s, int64_t& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Decodes one UTF-8 character at s[i]; returns its length or 0 when invalid.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    return len;
}

Key NamedKeyOf(const std::string& name, bool& ok) {
    ok = true;
    for (const NamedKey& k : NamedKeys()) {
        if (name == k.name) return k.key;
    }
    if (name.size() >= 2 && name[0] == 'f') {
        int64_t n = 0;
        if (ParseInt(std::string_view(name).substr(1), n) && n >= 1 && n <= 10) {
            return ExtendedKey(FunctionScan(Scan::F1, static_cast<int>(n) - 1));
        }
    }
    if (name == "ctrl+left") return ExtendedKey(Scan::CtrlLeft);
    if (name.size() == 6 && name.rfind("ctrl+", 0) == 0 && name[5] >= 'a' && name[5] <= 'z') {
        return PlainKey(static_cast<uint8_t>(name[5] - 'a' + 1));
    }
    if (name.size() >= 2 && name[0] == '#') {
        int64_t n = 0;
        if (ParseInt(std::string_view(name).substr(1), n) && n >= 0 && n <= 255) {
            return PlainKey(static_cast<uint8_t>(n));
        }
    }
    ok = false;
    return {};
}

}  // namespace

std::vector<ScriptKey> ParseKeyScript(std::string_view text) {
    std::vector<ScriptKey> keys;
    std::optional<int64_t> pending_wait;
    int line = 1;
    int column = 1;
    size_t i = 0;
    auto push = [&](Key key) {
        keys.push_back(ScriptKey{std::move(key), pending_wait});
        pending_wait.reset();
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            column = 1;
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        if (c == '{') {
            const size_t close = text.find('}', i + 1);
            const size_t newline = text.find('\n', i + 1);
            if (close == std::string_view::npos || (newline != std::string_view::npos && newline < close)) {
                throw KeyScriptError(line, column, "unclosed '{'");
            }
            const std::string raw(text.substr(i + 1, close - i - 1));
            const std::string name = Lower(raw);
            if (name.rfind("wait ", 0) == 0) {
                int64_t ms = 0;
                if (!ParseInt(std::string_view(name).substr(5), ms) || ms < 0) {
                    throw KeyScriptError(line, column, "bad wait time in {" + raw + "}");
                }
                pending_wait = ms;
            } else {
                bool ok = false;
                Key key = NamedKeyOf(name, ok);
                if (!ok) throw KeyScriptError(line, column, "unknown key name {" + raw + "}");
                push(std::move(key));
            }
            column += static_cast<int>(close - i + 1);
            i = close + 1;
            continue;
        }
        char32_t cp = 0;
        const size_t len = DecodeUtf8(text, i, cp);
        if (len == 0) throw KeyScriptError(line, column, "invalid UTF-8");
        const int code = Cp437OfUnicode(cp);
        if (code <= 0) throw KeyScriptError(line, column, "character without a PC key code");
        push(PlainKey(static_cast<uint8_t>(code)));
        i += len;
        ++column;
    }
    return keys;
}

}  // namespace velunis
