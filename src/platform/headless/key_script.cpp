#include "platform/headless/key_script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/cp437.h"

namespace velunis {

namespace {

Key Extended(int scan) { return Key{'\0', static_cast<char>(scan)}; }
Key Plain(int code) { return Key(1, static_cast<char>(code)); }

struct NamedKey {
    std::string_view name;
    bool extended;
    int code;
};

constexpr std::array<NamedKey, 15> kNamedKeys{{
    {"enter", false, 13}, {"esc", false, 27},    {"tab", false, 9},     {"backspace", false, 8},
    {"space", false, 32}, {"lbrace", false, '{'}, {"del", true, 83},    {"up", true, 72},
    {"down", true, 80},   {"left", true, 75},    {"right", true, 77},   {"pgup", true, 73},
    {"pgdn", true, 81},   {"home", true, 71},    {"end", true, 79},
}};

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
    for (const NamedKey& k : kNamedKeys) {
        if (name == k.name) return k.extended ? Extended(k.code) : Plain(k.code);
    }
    if (name.size() >= 2 && name[0] == 'f') {
        int64_t n = 0;
        if (ParseInt(std::string_view(name).substr(1), n) && n >= 1 && n <= 10) return Extended(58 + static_cast<int>(n));
    }
    if (name == "ctrl+left") return Extended(115);
    if (name.size() == 6 && name.rfind("ctrl+", 0) == 0 && name[5] >= 'a' && name[5] <= 'z') return Plain(name[5] - 'a' + 1);
    if (name.size() >= 2 && name[0] == '#') {
        int64_t n = 0;
        if (ParseInt(std::string_view(name).substr(1), n) && n >= 0 && n <= 255) return Plain(static_cast<int>(n));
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
        push(Plain(code));
        i += len;
        ++column;
    }
    return keys;
}

}  // namespace velunis
