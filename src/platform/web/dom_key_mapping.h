// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string_view>
#include <vector>

#include "platform/frontend.h"

namespace velunis {

// Turns browser key-down events into the keys a PC keyboard buffer would
// hold, as the window does: the same control characters, the same NUL +
// scan code for the extended keys (Ctrl, Alt and Shift sets of F1..F10,
// Ctrl+arrows and the Ctrl navigation keys), "^" and the key for what a
// dead "^" composes ("²", "â"). A browser reports the typed character in
// the key-down itself (`key`: "a", "à" after a dead key), so one event is
// enough; a dead key that composes with nothing is lost with that key.

struct DomKeyDown {
    std::string_view key;  // KeyboardEvent.key, UTF-8
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool meta = false;
};

struct DomKeyMeaning {
    std::vector<Key> keys;            // empty: the press gives no key
    bool toggle_full_screen = false;  // Alt+Enter
};

// The browser keeps Ctrl+W, Ctrl+T and Ctrl+N for itself outside full
// screen, so Alt with a letter types the same control character.
DomKeyMeaning KeysOfDomKeyDown(const DomKeyDown& event);

}  // namespace velunis
