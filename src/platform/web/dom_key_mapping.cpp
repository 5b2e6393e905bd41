#include "platform/web/dom_key_mapping.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/cp437.h"

namespace velunis {

namespace {

// The PC's scan codes of the extended keys, as the window sends them.
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kF1 = 59;
constexpr uint8_t kShiftF1 = 84;
constexpr uint8_t kCtrlF1 = 94;
constexpr uint8_t kAltF1 = 104;
constexpr uint8_t kF11 = 133;
constexpr uint8_t kF12 = 134;

Key Extended(uint8_t scan) { return Key{'\0', static_cast<char>(scan)}; }

struct NavigationKey {
    std::string_view name;
    uint8_t plain;
    uint8_t with_ctrl;
};

// The grey navigation keys (and the keypad's with Num Lock off, which the
// browser names the same); the PC gives other scan codes with Ctrl held.
constexpr std::array<NavigationKey, 10> kNavigationKeys{{
    {"ArrowUp", 72, 72},
    {"ArrowDown", 80, 80},
    {"ArrowLeft", 75, 115},
    {"ArrowRight", 77, 116},
    {"PageUp", 73, 132},
    {"PageDown", 81, 118},
    {"Home", 71, 119},
    {"End", 79, 117},
    {"Insert", 82, 82},
    {"Delete", 83, 83},
}};

constexpr std::array<std::pair<std::string_view, char>, 4> kControlKeys{{
    {"Enter", '\r'},
    {"Escape", '\x1b'},
    {"Backspace", '\b'},
    {"Tab", '\t'},
}};

// Decodes one UTF-8 sequence at `pos`; -1 for a malformed one.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
    const auto lead = static_cast<uint8_t>(text[pos++]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return static_cast<char32_t>(-1);
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size() || (static_cast<uint8_t>(text[pos]) & 0xC0) != 0x80) return static_cast<char32_t>(-1);
        cp = (cp << 6) | (static_cast<uint8_t>(text[pos++]) & 0x3F);
    }
    return cp;
}

// The one character a key name stands for; -1 for a named key ("Shift",
// "Dead", "F5"...).
char32_t SingleCharacter(std::string_view key) {
    if (key.empty()) return static_cast<char32_t>(-1);
    size_t pos = 0;
    const char32_t cp = NextCodePoint(key, pos);
    return pos == key.size() ? cp : static_cast<char32_t>(-1);
}

// F1..F10 come in four sets of scan codes, by the modifier held.
Key FunctionKey(int index, const DomKeyDown& e) {
    uint8_t base = kF1;
    if (e.alt) {
        base = kAltF1;
    } else if (e.ctrl) {
        base = kCtrlF1;
    } else if (e.shift) {
        base = kShiftF1;
    }
    return Extended(static_cast<uint8_t>(base + index));
}

int FunctionIndex(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return -1;
    int n = 0;
    for (const char c : key.substr(1)) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n - 1 : -1;
}

}  // namespace

DomKeyMeaning KeysOfDomKeyDown(const DomKeyDown& e) {
    if (e.alt && e.key == "Enter") return {{}, true};
    for (const auto& [name, ch] : kControlKeys) {
        if (e.key == name) {
            if (ch == '\t' && e.shift) return {{Extended(kShiftTab)}};
            return {{Key(1, ch)}};
        }
    }
    const int f = FunctionIndex(e.key);
    if (f >= 0 && f < 10) return {{FunctionKey(f, e)}};
    if (f == 10) return {{Extended(kF11)}};
    if (f == 11) return {{Extended(kF12)}};
    for (const NavigationKey& nav : kNavigationKeys) {
        if (e.key == nav.name) return {{Extended(e.ctrl ? nav.with_ctrl : nav.plain)}};
    }
    if (e.meta) return {};
    const char32_t cp = SingleCharacter(e.key);
    if (cp == static_cast<char32_t>(-1)) return {};
    const bool letter = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    // Ctrl+Alt is AltGr on some systems: it types characters, not controls.
    if (letter && e.ctrl != e.alt) return {{Key(1, static_cast<char>((cp | 0x20) - 'a' + 1))}};
    if (e.ctrl && !e.alt) return {};
    if (cp >= 0x20 && cp < 0x7F) return {{Key(1, static_cast<char>(cp))}};
    if (cp >= 0x80) {
        // Characters the code page lacks, and its glyphs 1..31 and 127, type
        // nothing (the latter would read as Ctrl keys).
        const int code = Cp437OfUnicode(cp);
        if (code >= 0x80) return {{Key(1, static_cast<char>(code))}};
    }
    return {};
}

}  // namespace velunis
