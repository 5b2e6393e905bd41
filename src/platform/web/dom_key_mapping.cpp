// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/dom_key_mapping.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/cp437.h"
#include "platform/dead_keys.h"
#include "platform/keys.h"

namespace velunis {

namespace {

struct NavigationKey {
    std::string_view name;
    Scan plain;
    Scan with_ctrl;
};

// The grey navigation keys (and the keypad's with Num Lock off, which the
// browser names the same); the PC gives other scan codes with Ctrl held.
constexpr std::array<NavigationKey, 10> kNavigationKeys{{
    {"ArrowUp", Scan::Up, Scan::Up},
    {"ArrowDown", Scan::Down, Scan::Down},
    {"ArrowLeft", Scan::Left, Scan::CtrlLeft},
    {"ArrowRight", Scan::Right, Scan::CtrlRight},
    {"PageUp", Scan::PgUp, Scan::CtrlPgUp},
    {"PageDown", Scan::PgDn, Scan::CtrlPgDn},
    {"Home", Scan::Home, Scan::CtrlHome},
    {"End", Scan::End, Scan::CtrlEnd},
    {"Insert", Scan::Ins, Scan::Ins},
    {"Delete", Scan::Del, Scan::Del},
}};

constexpr std::array<std::pair<std::string_view, char>, 4> kControlKeys{{
    {"Enter", '\r'},
    {"Escape", '\x1b'},
    {"Backspace", '\b'},
    {"Tab", '\t'},
}};

// The code point at `pos`, moving past it; -1 for a malformed one.
char32_t CodePointAt(std::string_view text, size_t& pos) {
    return NextCodePoint(text, pos).value_or(static_cast<char32_t>(-1));
}

// The one character a key name stands for; -1 for a named key ("Shift",
// "Dead", "F5"...).
char32_t SingleCharacter(std::string_view key) {
    if (key.empty()) return static_cast<char32_t>(-1);
    size_t pos = 0;
    const char32_t cp = CodePointAt(key, pos);
    return pos == key.size() ? cp : static_cast<char32_t>(-1);
}

// F1..F10 come in four sets of scan codes, by the modifier held.
Key FunctionKey(int index, const DomKeyDown& e) {
    Scan base = Scan::F1;
    if (e.alt) {
        base = Scan::AltF1;
    } else if (e.ctrl) {
        base = Scan::CtrlF1;
    } else if (e.shift) {
        base = Scan::ShiftF1;
    }
    return ExtendedKey(static_cast<Scan>(Code(base) + index));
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
            if (ch == '\t' && e.shift) return {{ExtendedKey(Scan::ShiftTab)}};
            return {{Key(1, ch)}};
        }
    }
    const int f = FunctionIndex(e.key);
    if (f >= 0 && f < 10) return {{FunctionKey(f, e)}};
    if (f == 10) return {{ExtendedKey(Scan::F11)}};
    if (f == 11) return {{ExtendedKey(Scan::F12)}};
    for (const NavigationKey& nav : kNavigationKeys) {
        if (e.key == nav.name) return {{ExtendedKey(e.ctrl ? nav.with_ctrl : nav.plain)}};
    }
    if (e.meta) return {};
    const char32_t cp = SingleCharacter(e.key);
    if (cp == static_cast<char32_t>(-1)) return {};
    const bool letter = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    // Ctrl+Alt is AltGr on some systems: it types characters, not controls.
    if (letter && e.ctrl != e.alt) return {{Key(1, static_cast<char>((cp | 0x20) - 'a' + 1))}};
    if (e.ctrl && !e.alt) return {};
    if (const char base = Uncircumflexed(cp); base != '\0') return {{Key(1, '^'), Key(1, base)}};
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
