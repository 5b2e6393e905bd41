// SPDX-License-Identifier: GPL-2.0-or-later
// The page and the window turn the same presses into the same PC keys.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/dom_key_mapping.h"
#include "platform/window/key_mapping.h"

namespace velunis {
namespace {

struct Press {
    std::string dom_key;   // what the browser reports
    SDL_Keycode sym;       // what SDL reports
    std::string text;      // the text input SDL adds, if any
};

// Collects the keys of both SDL events for one press, key down first and then text, as SDL sends
// them. A character delivered by both would appear twice and break the comparison. The translator
// is new for each press, so nothing carries over from the last one.
std::vector<Key> WindowKeys(const Press& p, uint16_t mod) {
    KeyTranslator translator;
    const KeyDownMeaning down = translator.KeyDown(p.sym, mod);
    std::vector<Key> keys;
    // An empty key means the key down gave nothing by itself.
    if (!down.key.empty()) keys.push_back(down.key);
    if (!p.text.empty()) {
        const std::vector<Key> typed = translator.Text(p.text);
        keys.insert(keys.end(), typed.begin(), typed.end());
    }
    return keys;
}

// Builds the browser's single event for the same press. The SDL masks cover left and right keys,
// so KMOD_LCTRL sets ctrl.
std::vector<Key> PageKeys(const Press& p, uint16_t mod) {
    DomKeyDown e;
    e.key = p.dom_key;
    e.ctrl = (mod & KMOD_CTRL) != 0;
    e.alt = (mod & KMOD_ALT) != 0;
    e.shift = (mod & KMOD_SHIFT) != 0;
    return KeysOfDomKeyDown(e).keys;
}

TEST(WebKeyAgreementTest, SameKeysAsTheWindow) {
    std::vector<Press> presses = {
        {"Enter", SDLK_RETURN, ""},       {"Escape", SDLK_ESCAPE, ""},     {"Backspace", SDLK_BACKSPACE, ""},
        {"Tab", SDLK_TAB, ""},            {"ArrowUp", SDLK_UP, ""},        {"ArrowDown", SDLK_DOWN, ""},
        {"ArrowLeft", SDLK_LEFT, ""},     {"ArrowRight", SDLK_RIGHT, ""},  {"PageUp", SDLK_PAGEUP, ""},
        {"PageDown", SDLK_PAGEDOWN, ""},  {"Home", SDLK_HOME, ""},         {"End", SDLK_END, ""},
        {"Insert", SDLK_INSERT, ""},      {"Delete", SDLK_DELETE, ""},     {"F11", SDLK_F11, ""},
        {"F12", SDLK_F12, ""},
    };
    // SDL numbers F1 to F10 consecutively, so adding i to SDLK_F1 reaches each; F11 and F12 are in
    // the list above.
    for (int i = 0; i < 10; ++i) presses.push_back({"F" + std::to_string(i + 1), SDLK_F1 + i, ""});
    // Modifiers are tried one at a time, never combined.
    const std::vector<uint16_t> modifiers = {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT};
    for (const Press& p : presses) {
        for (const uint16_t mod : modifiers) {
            if (p.sym == SDLK_RETURN && mod == KMOD_LALT) continue;   // full screen
            EXPECT_EQ(PageKeys(p, mod), WindowKeys(p, mod)) << p.dom_key << " mod " << mod;
        }
    }
    // Typed characters, and Ctrl with a letter.
    for (const char* text : {"a", "Z", "7", " ", "{", "\xC3\xA0", "\xC2\xB2", "\xC2\xB3", "\xC3\xB1", "\xE2\x82\xAC",
                             "\xC2\xB9", "\xE2\x81\xB0", "\xE2\x81\xBD", "\xE2\x81\xBA", "\xC3\xA2", "\xC3\x94",
                             "\xC5\xB7", "\xE1\xBA\x91", "\xC3\xA7", "\xC2\xB7"}) {
        // With SDLK_UNKNOWN as the key, the window side has to take the character from the text
        // event.
        const Press p{text, SDLK_UNKNOWN, text};
        EXPECT_EQ(PageKeys(p, KMOD_NONE), WindowKeys(p, KMOD_NONE)) << text;
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        // SDL's keycode for a letter is its lower-case ASCII value, so the cast is enough. The
        // text is supplied under Ctrl too, so the window side must not deliver the letter besides
        // the control key.
        const Press p{std::string(1, c), static_cast<SDL_Keycode>(c), std::string(1, c)};
        EXPECT_EQ(PageKeys(p, KMOD_LCTRL), WindowKeys(p, KMOD_LCTRL)) << c;
    }
}

}  // namespace
}  // namespace velunis
