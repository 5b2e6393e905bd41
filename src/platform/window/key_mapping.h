// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <utility>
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
// keys). What a dead "^" composes with the next key (on Spanish and Catalan
// layouts "²", "³", "⁽", "â" ...) is typed as "^" and that key, as the
// formula language has no use for the composed character.
std::vector<Key> KeysOfText(std::string_view utf8);

// Applies the two functions to an event stream. A key-down that gave a key
// swallows the text input of the same press, should the platform send one
// (e.g. a letter typed with Ctrl held).
//
// A dead key followed by a key it does not compose with ("^" then "x") is
// dropped by the system with that key: the key-down comes, its text never
// does. A printable key-down whose text has not come by the next key-down,
// or within kComposeWaitMs, is typed as "^" and the key (the only dead key
// the formula language has a use for); a shifted key other than a letter
// is not known, and gives "^" alone.
constexpr uint64_t kComposeWaitMs = 60;

class KeyTranslator {
public:
    KeyDownMeaning KeyDown(SDL_Keycode sym, uint16_t mod, uint64_t now_ms = 0);
    // The keys of an earlier press that the latest KeyDown showed dropped;
    // they come before that KeyDown's key.
    std::vector<Key> TakeEarlier() { return std::exchange(earlier_, {}); }
    std::vector<Key> Text(std::string_view utf8);
    // Keys of a press whose text did not come in time; call when the events
    // at hand are handled.
    std::vector<Key> Idle(uint64_t now_ms);
    // A press waits for its text: the caller should call Idle again within
    // kComposeWaitMs.
    bool Waiting() const { return waiting_sym_ != 0; }

private:
    std::vector<Key> Dropped();

    bool swallow_text_ = false;
    std::vector<Key> earlier_;
    SDL_Keycode waiting_sym_ = 0;
    uint16_t waiting_mod_ = 0;
    uint64_t waiting_since_ms_ = 0;
};

}  // namespace velunis
