// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/key_mapping.h"

#include <array>

#include "platform/cp437.h"
#include "platform/dead_keys.h"

namespace velunis {

namespace {

// Translates SDL key-downs and text input into PC keys. KeyOfKeyDown handles the keys that type no
// character and KeysOfText the characters; KeyTranslator joins them, remembering whether to
// swallow the next text and which printable press still waits for its text. Such a press ends in
// Text when its text arrives, or in Dropped, called by the next KeyDown or by Idle, which types it
// as "^" and the key.
struct NavigationKey {
    SDL_Keycode sym;
    Scan plain;
    Scan with_ctrl;
};

// The grey navigation keys; the PC gives other scan codes with Ctrl held.
constexpr std::array<NavigationKey, 10> kNavigationKeys{{
    {SDLK_UP, Scan::Up, Scan::Up},
    {SDLK_DOWN, Scan::Down, Scan::Down},
    {SDLK_LEFT, Scan::Left, Scan::CtrlLeft},
    {SDLK_RIGHT, Scan::Right, Scan::CtrlRight},
    {SDLK_PAGEUP, Scan::PgUp, Scan::CtrlPgUp},
    {SDLK_PAGEDOWN, Scan::PgDn, Scan::CtrlPgDn},
    {SDLK_HOME, Scan::Home, Scan::CtrlHome},
    {SDLK_END, Scan::End, Scan::CtrlEnd},
    {SDLK_INSERT, Scan::Ins, Scan::Ins},
    {SDLK_DELETE, Scan::Del, Scan::Del},
}};

// With Num Lock off the keypad is a second set of navigation keys.
constexpr std::array<std::pair<SDL_Keycode, SDL_Keycode>, 10> kKeypadNavigation{{
    {SDLK_KP_8, SDLK_UP},
    {SDLK_KP_2, SDLK_DOWN},
    {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_7, SDLK_HOME},
    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};

// Keys that type a control character whatever the modifiers.
constexpr std::array<std::pair<SDL_Keycode, Control>, 5> kControlKeys{{
    {SDLK_RETURN, Control::Enter},
    {SDLK_KP_ENTER, Control::Enter},
    {SDLK_ESCAPE, Control::Esc},
    {SDLK_BACKSPACE, Control::Backspace},
    {SDLK_TAB, Control::Tab},
}};

SDL_Keycode WithoutKeypad(SDL_Keycode sym, uint16_t mod) {
    // With Num Lock on the key stays a keypad key, which matches no navigation key, so its digit
    // is left to text input.
    if ((mod & KMOD_NUM) != 0) return sym;
    for (const auto& [keypad, navigation] : kKeypadNavigation) {
        if (sym == keypad) return navigation;
    }
    return sym;
}

// F1..F10 come in four sets of scan codes, by the modifier held.
Key FunctionKey(int index, uint16_t mod) {
    // Alt wins over Ctrl, and Ctrl over Shift: Alt+Shift+F3 is index 2 in the Alt set.
    Scan base = Scan::F1;
    if ((mod & KMOD_ALT) != 0) {
        base = Scan::AltF1;
    } else if ((mod & KMOD_CTRL) != 0) {
        base = Scan::CtrlF1;
    } else if ((mod & KMOD_SHIFT) != 0) {
        base = Scan::ShiftF1;
    }
    return ExtendedKey(FunctionScan(base, index));
}

// The code point at `pos`, moving past it; -1 for a malformed one.
char32_t CodePointAt(std::string_view text, size_t& pos) {
    return NextCodePoint(text, pos).value_or(static_cast<char32_t>(-1));
}

}  // namespace

KeyDownMeaning KeyOfKeyDown(SDL_Keycode sym, uint16_t mod) {
    const bool alt = (mod & KMOD_ALT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // Tested before the control keys, which would otherwise turn Alt+Enter into a plain Enter.
    if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) return {{}, true};
    for (const auto& [key_sym, control] : kControlKeys) {
        if (sym == key_sym) {
            if (sym == SDLK_TAB && (mod & KMOD_SHIFT) != 0) return {ExtendedKey(Scan::ShiftTab)};
            return {PlainKey(control)};
        }
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return {FunctionKey(sym - SDLK_F1, mod)};
    if (sym == SDLK_F11) return {ExtendedKey(Scan::F11)};
    if (sym == SDLK_F12) return {ExtendedKey(Scan::F12)};
    const SDL_Keycode nav_sym = WithoutKeypad(sym, mod);
    for (const NavigationKey& nav : kNavigationKeys) {
        if (nav_sym == nav.sym) return {ExtendedKey(ctrl ? nav.with_ctrl : nav.plain)};
    }
    // Ctrl+Alt is AltGr on some systems: it types characters, not controls.
    if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) return {PlainKey(static_cast<uint8_t>(sym - SDLK_a + 1))};
    // No key from the press itself; a character, if it types one, arrives as text input. Ctrl+C
    // has already returned 3 above, its place in the alphabet.
    return {};
}

std::vector<Key> KeysOfText(std::string_view utf8) {
    std::vector<Key> keys;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = CodePointAt(utf8, pos);
        // Tested first, because a composed character such as "â" may have a CP437 code of its own
        // and would then be typed as that.
        if (const char base = Uncircumflexed(cp); base != '\0') {
            keys.push_back(PlainKey('^'));
            keys.push_back(PlainKey(static_cast<uint8_t>(base)));
        } else if (cp >= 0x20 && cp < 0x7F) {
            keys.push_back(PlainKey(static_cast<uint8_t>(cp)));
        } else if (cp >= 0x80 && cp != static_cast<char32_t>(-1)) {
            const int code = Cp437OfUnicode(cp);
            // "é" becomes 0x82. A malformed sequence, -1, is as unsigned the largest value, hence
            // its exclusion above.
            if (code >= 0x80) keys.push_back(PlainKey(static_cast<uint8_t>(code)));
        }
    }
    return keys;
}

KeyDownMeaning KeyTranslator::KeyDown(SDL_Keycode sym, uint16_t mod, uint64_t now_ms) {
    KeyDownMeaning meaning = KeyOfKeyDown(sym, mod);
    // Must come before the new press overwrites the waiting one. It also replaces earlier_, so the
    // caller has to take those keys before the next KeyDown.
    earlier_ = Dropped();
    // Set anew at every press, so a swallow whose text never came does not eat the text of the
    // next key.
    swallow_text_ = !meaning.key.empty() || meaning.toggle_full_screen;
    // A press that should type waits for its text.
    const bool types = sym > ' ' && sym < 0x7F && (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
    if (!swallow_text_ && types) {
        waiting_sym_ = sym;
        waiting_mod_ = mod;
        waiting_since_ms_ = now_ms;
    }
    return meaning;
}

std::vector<Key> KeyTranslator::Text(std::string_view utf8) {
    // Any text ends the wait, even text that is swallowed.
    waiting_sym_ = 0;
    if (swallow_text_) {
        swallow_text_ = false;
        return {};
    }
    return KeysOfText(utf8);
}

std::vector<Key> KeyTranslator::Idle(uint64_t now_ms) {
    // A press at 1000 ms is still waiting at 1059 and is given up at 1060.
    if (waiting_sym_ == 0 || now_ms - waiting_since_ms_ < kComposeWaitMs) return {};
    return Dropped();
}

std::vector<Key> KeyTranslator::Dropped() {
    if (waiting_sym_ == 0) return {};
    const auto sym = static_cast<char>(waiting_sym_);
    const bool shifted = (waiting_mod_ & KMOD_SHIFT) != 0;
    // Cleared so that the same press is typed only once.
    waiting_sym_ = 0;
    const auto code = static_cast<uint8_t>(sym);
    // SDL's keycode for a letter is the lower-case one, so Shift is applied here: a dropped
    // Shift+X gives "^" and "X".
    if (sym >= 'a' && sym <= 'z')
        return {PlainKey('^'), PlainKey(shifted ? static_cast<uint8_t>(code - 'a' + 'A') : code)};
    // What Shift makes of a digit or sign depends on the keyboard layout, which the keycode does
    // not tell.
    if (shifted) return {PlainKey('^')};
    return {PlainKey('^'), PlainKey(code)};
}

}  // namespace velunis
