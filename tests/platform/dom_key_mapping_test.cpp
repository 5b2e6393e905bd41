// SPDX-License-Identifier: GPL-2.0-or-later
// Browser key-downs to PC keys: control keys, function keys in their four
// sets, navigation keys with and without Ctrl, Ctrl and Alt letters, typed
// characters in CP437, and presses that type nothing.
#include <gtest/gtest.h>

#include "platform/web/dom_key_mapping.h"

namespace velunis {
namespace {

Key Ext(int scan) { return Key{'\0', static_cast<char>(scan)}; }

struct Case {
    const char* key;
    int mods;   // 1 Ctrl, 2 Alt, 4 Shift, 8 Meta
    std::vector<Key> expected;
};

TEST(DomKeyMappingTest, KeyDownsGiveThePcKeys) {
    const std::vector<Case> cases = {
        {"Enter", 0, {"\r"}},
        {"Escape", 0, {"\x1b"}},
        {"Backspace", 0, {"\b"}},
        {"Tab", 0, {"\t"}},
        {"Tab", 4, {Ext(15)}},
        {"F1", 0, {Ext(59)}},
        {"F10", 0, {Ext(68)}},
        {"F1", 4, {Ext(84)}},
        {"F10", 1, {Ext(103)}},
        {"F2", 2, {Ext(105)}},
        {"F11", 0, {Ext(133)}},
        {"F12", 1, {Ext(134)}},
        {"ArrowLeft", 0, {Ext(75)}},
        {"ArrowLeft", 1, {Ext(115)}},
        {"ArrowRight", 1, {Ext(116)}},
        {"ArrowUp", 1, {Ext(72)}},
        {"Home", 1, {Ext(119)}},
        {"PageUp", 1, {Ext(132)}},
        {"Delete", 0, {Ext(83)}},
        {"a", 1, {"\x01"}},
        {"S", 5, {"\x13"}},
        {"w", 2, {"\x17"}},   // Alt+W for the browser's Ctrl+W
        {"x", 0, {"x"}},
        {"X", 4, {"X"}},
        {" ", 0, {" "}},
        {"{", 0, {"{"}},
        {"\xC3\xA0", 0, {"\x85"}},   // à after a dead key
        {"\xC2\xB2", 0, {"^", "2"}},   // ² is a dead "^" and 2
        {"\xC3\xA2", 0, {"^", "a"}},   // â
        {"\xC3\xA7", 0, {"\x87"}},   // ç
        {"@", 3, {"@"}},             // AltGr on some systems is Ctrl+Alt
        {"\xE2\x82\xAC", 0, {}},     // € has no CP437 code
        {"\xE2\x98\xBA", 0, {}},     // ☺ would read as Ctrl+A
        {"Dead", 0, {}},
        {"Shift", 4, {}},
        {"Control", 1, {}},
        {"1", 1, {}},
        {"a", 8, {}},
        {"Unidentified", 0, {}},
    };
    for (const Case& c : cases) {
        DomKeyDown e;
        e.key = c.key;
        e.ctrl = (c.mods & 1) != 0;
        e.alt = (c.mods & 2) != 0;
        e.shift = (c.mods & 4) != 0;
        e.meta = (c.mods & 8) != 0;
        const DomKeyMeaning m = KeysOfDomKeyDown(e);
        EXPECT_EQ(m.keys, c.expected) << c.key << " mods " << c.mods;
        EXPECT_FALSE(m.toggle_full_screen) << c.key;
    }
}

TEST(DomKeyMappingTest, AltEnterTogglesFullScreenAndTypesNothing) {
    DomKeyDown e;
    e.key = "Enter";
    e.alt = true;
    const DomKeyMeaning m = KeysOfDomKeyDown(e);
    EXPECT_TRUE(m.toggle_full_screen);
    EXPECT_TRUE(m.keys.empty());
}

}  // namespace
}  // namespace velunis
