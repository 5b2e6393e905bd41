// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/key_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velunis {
namespace {

Key Ext(int scan) { return Key{'\0', static_cast<char>(scan)}; }

TEST(KeyMappingTest, KeyDownGivesPcKeys) {
    const struct {
        SDL_Keycode sym;
        uint16_t mod;
        Key expected;
    } cases[] = {
        {SDLK_RETURN, KMOD_NONE, "\r"},
        {SDLK_KP_ENTER, KMOD_NONE, "\r"},
        {SDLK_ESCAPE, KMOD_NONE, "\x1b"},
        {SDLK_BACKSPACE, KMOD_NONE, "\b"},
        {SDLK_TAB, KMOD_NONE, "\t"},
        {SDLK_TAB, KMOD_LSHIFT, Ext(15)},
        {SDLK_a, KMOD_LCTRL, "\x01"},
        {SDLK_c, KMOD_RCTRL, "\x03"},
        {SDLK_l, KMOD_LCTRL | KMOD_LSHIFT, "\x0c"},
        {SDLK_z, KMOD_LCTRL, "\x1a"},
        {SDLK_F1, KMOD_NONE, Ext(59)},
        {SDLK_F4, KMOD_NONE, Ext(62)},
        {SDLK_F10, KMOD_NONE, Ext(68)},
        {SDLK_F1, KMOD_LSHIFT, Ext(84)},
        {SDLK_F1, KMOD_LCTRL, Ext(94)},
        {SDLK_F10, KMOD_LALT, Ext(113)},
        {SDLK_UP, KMOD_NONE, Ext(72)},
        {SDLK_PAGEUP, KMOD_NONE, Ext(73)},
        {SDLK_LEFT, KMOD_NONE, Ext(75)},
        {SDLK_RIGHT, KMOD_NONE, Ext(77)},
        {SDLK_DOWN, KMOD_NONE, Ext(80)},
        {SDLK_PAGEDOWN, KMOD_NONE, Ext(81)},
        {SDLK_DELETE, KMOD_NONE, Ext(83)},
        {SDLK_HOME, KMOD_NONE, Ext(71)},
        {SDLK_END, KMOD_NONE, Ext(79)},
        {SDLK_LEFT, KMOD_LCTRL, Ext(115)},
        {SDLK_RIGHT, KMOD_RCTRL, Ext(116)},
        // Keypad: navigation with Num Lock off; digits come as text with it on.
        {SDLK_KP_8, KMOD_NONE, Ext(72)},
        {SDLK_KP_4, KMOD_LCTRL, Ext(115)},
        {SDLK_KP_PERIOD, KMOD_NONE, Ext(83)},
        {SDLK_KP_8, KMOD_NUM, ""},
        // Keys that type text give nothing here, AltGr (Ctrl+Alt) letters too.
        {SDLK_a, KMOD_NONE, ""},
        {SDLK_a, KMOD_LSHIFT, ""},
        {SDLK_SPACE, KMOD_NONE, ""},
        {SDLK_5, KMOD_LCTRL, ""},
        {SDLK_e, KMOD_LCTRL | KMOD_RALT, ""},
        {SDLK_LSHIFT, KMOD_LSHIFT, ""},
    };
    for (const auto& c : cases) {
        const KeyDownMeaning meaning = KeyOfKeyDown(c.sym, c.mod);
        EXPECT_EQ(meaning.key, c.expected) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
        EXPECT_FALSE(meaning.toggle_full_screen) << SDL_GetKeyName(c.sym);
    }
}

TEST(KeyMappingTest, AltEnterTogglesFullScreenAndTypesNothing) {
    for (SDL_Keycode sym : {SDLK_RETURN, SDLK_KP_ENTER}) {
        for (uint16_t mod : {KMOD_LALT, KMOD_RALT}) {
            const KeyDownMeaning meaning = KeyOfKeyDown(sym, mod);
            EXPECT_TRUE(meaning.toggle_full_screen);
            EXPECT_EQ(meaning.key, "");
        }
    }
}

TEST(KeyMappingTest, TextBecomesCp437Keys) {
    const struct {
        const char* utf8;
        std::vector<Key> expected;
    } cases[] = {
        {"a", {"a"}},
        {"Z", {"Z"}},
        {" ", {" "}},
        {"{", {"{"}},
        {"~", {"~"}},
        {"ç", {"\x87"}},
        {"à", {"\x85"}},
        {"ï", {"\x8b"}},
        {"é", {"\x82"}},
        {"ñ", {"\xa4"}},
        {"·", {"\xfa"}},
        {"Ç", {"\x80"}},
        // What a dead "^" composes with the next key is that "^" and that key.
        {"x²", {"x", "^", "2"}},
        {"³", {"^", "3"}},
        {"¹⁰", {"^", "1", "^", "0"}},
        {"⁽", {"^", "("}},
        {"⁻", {"^", "-"}},
        {"â", {"^", "a"}},
        {"Ê", {"^", "E"}},
        {"ŝ", {"^", "s"}},
        // No CP437 code: dropped.
        {"€", {}},
        {"È", {}},
        {"😀", {}},
        // Glyphs of the control codes would read as Ctrl keys: dropped.
        {"☺", {}},
        {"♥", {}},
        {"⌂", {}},
        {"\x7f", {}},
        {"\t", {}},
        // Malformed UTF-8 is skipped, the rest kept.
        {"\xc3", {}},
        {"\xff" "b", {"b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeysOfText(c.utf8), c.expected) << c.utf8;
    }
}

TEST(KeyMappingTest, KeyDownThatGaveAKeySwallowsTheTextOfThatPress) {
    KeyTranslator keys;
    // Ctrl+A where the system also reports the letter as text.
    EXPECT_EQ(keys.KeyDown(SDLK_a, KMOD_LCTRL).key, "\x01");
    EXPECT_TRUE(keys.Text("a").empty());
    // A plain letter types through text input.
    EXPECT_EQ(keys.KeyDown(SDLK_b, KMOD_NONE).key, "");
    EXPECT_EQ(keys.Text("b"), std::vector<Key>{"b"});
    // Only one text event is swallowed, and a new key-down ends the swallowing.
    EXPECT_EQ(keys.KeyDown(SDLK_KP_8, KMOD_NONE).key, Ext(72));
    EXPECT_TRUE(keys.Text("8").empty());
    EXPECT_EQ(keys.Text("8"), std::vector<Key>{"8"});
    EXPECT_EQ(keys.KeyDown(SDLK_RETURN, KMOD_NONE).key, "\r");
    EXPECT_EQ(keys.KeyDown(SDLK_c, KMOD_NONE).key, "");
    EXPECT_EQ(keys.Text("ç"), std::vector<Key>{"\x87"});
}

// The system drops a dead key together with a key it does not compose
// with: the key-down comes, its text does not.
TEST(KeyMappingTest, DeadKeyDroppedWithTheNextKeyGivesBoth) {
    KeyTranslator keys;
    // "^" then "x": no text for x; the next press brings "^x" before its own key.
    EXPECT_EQ(keys.KeyDown(SDLK_x, KMOD_NONE, 100).key, "");
    EXPECT_TRUE(keys.Waiting());
    EXPECT_TRUE(keys.Idle(100 + kComposeWaitMs - 1).empty());
    EXPECT_EQ(keys.KeyDown(SDLK_RETURN, KMOD_NONE, 120).key, "\r");
    EXPECT_EQ(keys.TakeEarlier(), (std::vector<Key>{"^", "x"}));
    EXPECT_FALSE(keys.Waiting());

    // Or, with no press after it, once the text has had time to come.
    EXPECT_EQ(keys.KeyDown(SDLK_e, KMOD_LSHIFT, 200).key, "");
    EXPECT_EQ(keys.Idle(200 + kComposeWaitMs), (std::vector<Key>{"^", "E"}));
    EXPECT_TRUE(keys.Idle(500).empty());

    // A shifted key other than a letter types a character not known here.
    keys.KeyDown(SDLK_8, KMOD_LSHIFT, 300);
    EXPECT_EQ(keys.Idle(400), std::vector<Key>{"^"});
}

TEST(KeyMappingTest, PressesWhoseTextComesWaitForNothing) {
    KeyTranslator keys;
    const struct {
        SDL_Keycode sym;
        uint16_t mod;
        const char* text;
        std::vector<Key> typed;
    } presses[] = {
        {SDLK_x, KMOD_NONE, "x", {"x"}},
        {SDLK_2, KMOD_NONE, "²", {"^", "2"}},   // dead "^" then 2
        {SDLK_9, KMOD_LSHIFT, "⁽", {"^", "("}},
        {SDLK_SPACE, KMOD_NONE, "^", {"^"}},    // dead "^" then the blank
        {SDLK_2, KMOD_MODE, "@", {"@"}},        // AltGr
        {SDLK_a, KMOD_NONE, "â", {"^", "a"}},
    };
    uint64_t now = 1000;
    for (const auto& p : presses) {
        EXPECT_TRUE(keys.KeyDown(p.sym, p.mod, now).key.empty()) << p.text;
        EXPECT_TRUE(keys.TakeEarlier().empty()) << p.text;
        EXPECT_EQ(keys.Text(p.text), p.typed) << p.text;
        EXPECT_FALSE(keys.Waiting()) << p.text;
        now += 1000;
        EXPECT_TRUE(keys.Idle(now).empty()) << p.text;
    }
    // Keys that type nothing and Ctrl letters never wait.
    for (const auto& [sym, mod] : {std::pair{SDLK_LSHIFT, KMOD_LSHIFT}, std::pair{SDLK_F1, KMOD_NONE},
                                   std::pair{SDLK_a, KMOD_LCTRL}, std::pair{SDLK_CAPSLOCK, KMOD_NONE}}) {
        keys.KeyDown(sym, static_cast<uint16_t>(mod), now);
        EXPECT_FALSE(keys.Waiting()) << SDL_GetKeyName(sym);
    }
}

}  // namespace
}  // namespace velunis
