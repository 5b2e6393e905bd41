// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/adapter.h"
#include "platform/keys.h"

struct VTerm;
struct VTermScreen;

namespace velunis {

// An emulated xterm (libvterm) shown on a text page from row `top` down to
// the last row, in the PC colours; its default colours are `ink` on `paper`.
class ShellTerminal {
public:
    // Where the terminal's bytes go: typed keys and its answers to queries.
    using Reply = std::function<void(std::string_view)>;

    // What the screen reports as it changes.
    struct Events {
        bool changed = true;
        int cursor_row = 0;
        int cursor_col = 0;
        bool cursor_visible = true;
        int bells = 0;
    };

    ShellTerminal(int top, uint8_t ink, uint8_t paper);
    ShellTerminal(const ShellTerminal&) = delete;
    ShellTerminal& operator=(const ShellTerminal&) = delete;
    ~ShellTerminal();

    // False when the emulation could not be made.
    bool Ready() const { return vt_ != nullptr; }
    int Rows() const { return rows_; }
    void ConnectTo(Reply reply);
    // Takes what the program on the terminal wrote.
    void Feed(std::string_view bytes);
    // Sends a PC key as the bytes an xterm sends for it.
    void Type(const Key& key);
    // Copies the terminal to `page` when something changed; the cursor is
    // its cell in inverse, as the text page has no cursor of its own.
    void Show(TextPage& page);
    // The bells rung since the last call.
    int TakeBells();

private:
    int top_;
    int rows_;
    uint8_t ink_;
    uint8_t paper_;
    VTerm* vt_;
    VTermScreen* screen_ = nullptr;
    Events events_;
    Reply reply_;
};

}  // namespace velunis
