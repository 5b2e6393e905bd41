// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace velunis {

// A key read: "" when none, one character, or NUL + scan code for an
// extended key, as the PC's keyboard buffer gives them.
using Key = std::string;
using KeyQueue = std::deque<Key>;

// Scan codes of the extended keys.
enum class Scan : uint8_t {
    ShiftTab = 15,
    F1 = 59,
    F4 = 62,
    F5 = 63,
    F9 = 67,
    F10 = 68,
    Home = 71,
    Up = 72,
    PgUp = 73,
    Left = 75,
    Right = 77,
    End = 79,
    Down = 80,
    PgDn = 81,
    Ins = 82,
    Del = 83,
    ShiftF1 = 84,
    CtrlF1 = 94,
    AltF1 = 104,
    CtrlLeft = 115,
    CtrlRight = 116,
    CtrlEnd = 117,
    CtrlPgDn = 118,
    CtrlHome = 119,
    CtrlPgUp = 132,
    F11 = 133,
    F12 = 134,
};

// The control characters of one-character keys; Ctrl+A..Ctrl+Z give 1..26.
enum class Control : uint8_t {
    CtrlA = 1,
    CtrlC = 3,
    CtrlD = 4,
    Backspace = 8,
    Tab = 9,
    CtrlL = 12,
    Enter = 13,
    CtrlS = 19,
    Esc = 27,
};

constexpr uint8_t Code(Scan scan) { return static_cast<uint8_t>(scan); }
constexpr uint8_t Code(Control control) { return static_cast<uint8_t>(control); }

// The n-th function key of a set of ten (F1 + 0 .. F1 + 9).
constexpr Scan FunctionScan(Scan first, int index) { return static_cast<Scan>(Code(first) + index); }

inline Key ExtendedKey(Scan scan) { return Key{'\0', static_cast<char>(scan)}; }
inline Key PlainKey(uint8_t code) { return Key(1, static_cast<char>(code)); }
inline Key PlainKey(Control control) { return PlainKey(Code(control)); }

inline bool IsExtended(const Key& key) { return key.size() == 2 && key[0] == '\0'; }
// The scan code of an extended key; 0 for any other key.
inline uint8_t ScanCode(const Key& key) { return IsExtended(key) ? static_cast<uint8_t>(key[1]) : 0; }
// The code of a one-character key; -1 for any other key.
inline int PlainCode(const Key& key) { return key.size() == 1 ? static_cast<uint8_t>(key[0]) : -1; }

inline bool Is(const Key& key, Scan scan) { return ScanCode(key) == Code(scan); }
inline bool Is(const Key& key, Control control) { return PlainCode(key) == Code(control); }

// The code of the key's last character. Several readers test only this,
// so an ordinary key whose code equals a scan code acts like that
// extended key there (the letters H and P like Up and Down, ";" like F1);
// each such reader says so where it calls this.
inline uint8_t LastCode(const Key& key) { return key.empty() ? 0 : static_cast<uint8_t>(key.back()); }
inline bool LastCodeIs(const Key& key, Scan scan) { return LastCode(key) == Code(scan); }

// The key with the letters a-z of every character in capitals. The scan
// code of an extended key is a character too: Alt+F1 (104, "h") reads as
// Up (72) and Ctrl+Left (115, "s") as Del (83), as on the PC program.
inline Key UpperCased(Key key) {
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace velunis
