#pragma once
#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/frontend.h"

namespace velunis {

// Turns SDL keyboard events into the keys a PC keyboard buffer would hold.
// Typed characters come from text input, so the user's keyboard layout
// decides what a key types; key-down events give only the keys that type
// nothing (Enter, Esc, the extended keys, Ctrl+letter).

struct KeyDownMeaning {
    Key key;                          // empty: the press gives no key
    bool toggle_full_screen = false;  // Alt+Enter
};

// Meaning of one SDL key-down (keycode and modifier state).
KeyDownMeaning KeyOfKeyDown(SDL_Keycode sym, uint16_t mod);

// Keys typed by one text-input event: printable ASCII as itself, other
// characters as their CP437 code; characters without a code of 128 or more
// are dropped (CP437 glyphs 1..31 and 127 too, as they would read as Ctrl
// keys).
std::vector<Key> KeysOfText(std::string_view utf8);

// Applies the two functions to an event stream. A key-down that gave a key
// swallows the text input of the same press, should the platform send one
// (e.g. a letter typed with Ctrl held).
class KeyTranslator {
public:
    KeyDownMeaning KeyDown(SDL_Keycode sym, uint16_t mod);
    std::vector<Key> Text(std::string_view utf8);

private:
    bool swallow_text_ = false;
};

}  // namespace velunis
