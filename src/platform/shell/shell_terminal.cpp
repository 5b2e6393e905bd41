// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/shell/shell_terminal.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "platform/cp437.h"

namespace velunis {

namespace {

// ---- Terminal cells to PC text cells ----

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to the PC's (black, blue, green, cyan, red, magenta, brown, grey).
constexpr std::array<uint8_t, 8> kPcOfAnsi{0, 4, 2, 6, 1, 5, 3, 7};

// Compares squared distances in red, green and blue; the square root would not change the order.
// The differences are signed because they can be negative. On a tie the lower colour number wins,
// as only a strictly smaller distance replaces the best.
int Nearest(uint8_t red, uint8_t green, uint8_t blue, int colours) {
    int best = 0;
    int64_t best_distance = INT64_MAX;
    for (int i = 0; i < colours; ++i) {
        const uint32_t rgb = PcColour(i);
        const int64_t dr = int64_t{red} - ((rgb >> 16) & 0xFF);
        const int64_t dg = int64_t{green} - ((rgb >> 8) & 0xFF);
        const int64_t db = int64_t{blue} - (rgb & 0xFF);
        const int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// One of the first `colours` PC colours for a terminal colour; the
// terminal's default colour is `fallback`.
int PcColourOf(VTermColor colour, const VTermScreen* screen, int fallback, int colours) {
    // Tested first because a default colour also carries an ordinary colour value, which would
    // otherwise be converted and hide `fallback`.
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return fallback;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
        const int idx = colour.indexed.idx;
        // Bright blue is index 12: 12 & 7 is 4, which maps to 1, and 8 more makes 9. As a
        // background, with 8 colours, the remainder brings it back to 1, plain blue.
        return (kPcOfAnsi[static_cast<size_t>(idx & 7)] + (idx >= 8 ? 8 : 0)) % colours;
    }
    // Looks up palette entries from 16 on and leaves RGB colours as they are. It changes only this
    // function's own copy.
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return Nearest(colour.rgb.red, colour.rgb.green, colour.rgb.blue, colours);
}

// The -1 arrives unsigned as 0xFFFFFFFF, so the upper bound catches it. Characters that CP437
// lacks become a question mark.
uint8_t PcChar(uint32_t code_point) {
    // 0 is an empty cell, -1 the right half of a wide character.
    if (code_point == 0 || code_point > 0x10FFFF) return ' ';
    const int byte = Cp437OfUnicode(code_point);
    return byte < 0 ? '?' : static_cast<uint8_t>(byte);
}

TextCell PcCell(const VTermScreenCell& cell, const VTermScreen* screen, int default_ink, int default_paper) {
    int ink = PcColourOf(cell.fg, screen, default_ink, 16);
    int paper = PcColourOf(cell.bg, screen, default_paper, 8);
    // Bold is shown as the bright half of the palette, so an ink that is already bright stays as
    // it is. This comes before reverse, which swaps the resulting ink.
    if (cell.attrs.bold && ink < 8) ink += 8;
    // The old paper becomes the ink, and the old ink loses its bright bit because paper has only 8
    // colours. Bold grey on black, 15 on 0, becomes 0 on 7.
    if (cell.attrs.reverse) ink = std::exchange(paper, ink & 7);
    // Added last, as the mask in the swap above would remove it.
    if (cell.attrs.blink) ink += 16;
    // Only the cell's first code point is shown; combining marks after it are dropped.
    return TextCell{PcChar(cell.chars[0]), static_cast<uint8_t>(ink), static_cast<uint8_t>(paper)};
}

// ---- PC keys to terminal keys ----

struct KeyOfScan {
    Scan scan;
    VTermKey key;
    VTermModifier modifier;
};

// The PC gives Ctrl with an arrow a scan code of its own, so the modifier comes from this table
// and not from the key's state.
constexpr std::array<KeyOfScan, 12> kExtendedKeys{{
    {Scan::Up, VTERM_KEY_UP, VTERM_MOD_NONE},
    {Scan::Down, VTERM_KEY_DOWN, VTERM_MOD_NONE},
    {Scan::Left, VTERM_KEY_LEFT, VTERM_MOD_NONE},
    {Scan::Right, VTERM_KEY_RIGHT, VTERM_MOD_NONE},
    {Scan::Home, VTERM_KEY_HOME, VTERM_MOD_NONE},
    {Scan::End, VTERM_KEY_END, VTERM_MOD_NONE},
    {Scan::PgUp, VTERM_KEY_PAGEUP, VTERM_MOD_NONE},
    {Scan::PgDn, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE},
    {Scan::Ins, VTERM_KEY_INS, VTERM_MOD_NONE},
    {Scan::Del, VTERM_KEY_DEL, VTERM_MOD_NONE},
    {Scan::CtrlLeft, VTERM_KEY_LEFT, VTERM_MOD_CTRL},
    {Scan::CtrlRight, VTERM_KEY_RIGHT, VTERM_MOD_CTRL},
}};

struct KeyOfControl {
    Control control;
    VTermKey key;
};

constexpr std::array<KeyOfControl, 4> kPlainKeys{{
    {Control::Enter, VTERM_KEY_ENTER},
    {Control::Backspace, VTERM_KEY_BACKSPACE},
    {Control::Tab, VTERM_KEY_TAB},
    {Control::Esc, VTERM_KEY_ESCAPE},
}};

// ---- What the screen reports ----

ShellTerminal::Events& EventsOf(void* user) { return *static_cast<ShellTerminal::Events*>(user); }

// The callbacks only take notes in Events. The cells are read later, in Show, so many changes
// within one Feed cost a single redraw.
int OnDamage(VTermRect, void* user) {
    EventsOf(user).changed = true;
    return 1;
}

int OnMoveCursor(VTermPos pos, VTermPos, int visible, void* user) {
    ShellTerminal::Events& events = EventsOf(user);
    events.cursor_row = pos.row;
    events.cursor_col = pos.col;
    events.cursor_visible = visible != 0;
    events.changed = true;
    return 1;
}

int OnSetProperty(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        EventsOf(user).cursor_visible = value->boolean != 0;
        EventsOf(user).changed = true;
    }
    return 1;
}

int OnBell(void* user) {
    ++EventsOf(user).bells;
    return 1;
}

// libvterm keeps the pointer to this table, so it must last as long as any terminal. Without
// `sb_pushline`, lines that scroll off the top are not kept.
constexpr VTermScreenCallbacks kScreenCallbacks{
    .damage = OnDamage,
    .moverect = nullptr,
    .movecursor = OnMoveCursor,
    .settermprop = OnSetProperty,
    .bell = OnBell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

// `user` is the address of the terminal's `reply_`; the bytes are valid only during the call and
// are not null-terminated.
void SendReply(const char* bytes, size_t len, void* user) {
    (*static_cast<ShellTerminal::Reply*>(user))(std::string_view(bytes, len));
}

}  // namespace

// `vt_` is made from `rows_`, so `rows_` must stay declared before it in the class. When it cannot
// be made, `screen_` stays null and only Ready and Rows are of use.
ShellTerminal::ShellTerminal(int top, uint8_t ink, uint8_t paper)
    : top_(top), rows_(kTextRowsFixed - top), ink_(ink), paper_(paper), vt_(vterm_new(rows_, kTextCols)) {
    if (vt_ == nullptr) return;
    // Input is decoded as UTF-8 and typed characters are sent as UTF-8.
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm holds the address of `events_`, so the object must stay where it is; its copying is
    // deleted.
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, &events_);
    vterm_screen_enable_altscreen(screen_, 1);
    // The screen layer must be reset once before it is used.
    vterm_screen_reset(screen_, 1);
}

ShellTerminal::~ShellTerminal() {
    if (vt_ != nullptr) vterm_free(vt_);
}

void ShellTerminal::ConnectTo(Reply reply) {
    reply_ = std::move(reply);
    // The address of the member is handed over, not that of the parameter, which is gone after
    // this call.
    vterm_output_set_callback(vt_, SendReply, &reply_);
}

void ShellTerminal::Feed(std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void ShellTerminal::Type(const Key& key) {
    if (IsExtended(key)) {
        const uint8_t scan = ScanCode(key);
        if (scan >= Code(Scan::F1) && scan <= Code(Scan::F10)) {
            // Function keys are numbered from 1, so the scan code of F1 gives 1 and that of F10
            // gives 10.
            vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(scan - Code(Scan::F1) + 1)),
                               VTERM_MOD_NONE);
            return;
        }
        const auto* found = std::find_if(kExtendedKeys.begin(), kExtendedKeys.end(),
                                         [&](const KeyOfScan& k) { return Is(key, k.scan); });
        // An extended key that is not in the table sends nothing.
        if (found != kExtendedKeys.end()) vterm_keyboard_key(vt_, found->key, found->modifier);
        return;
    }
    if (PlainCode(key) < 0) return;
    const auto byte = static_cast<uint8_t>(PlainCode(key));
    // Looked up before the control-character test, so that these go as terminal keys, whose bytes
    // can depend on the modes the program has set.
    const auto* found =
        std::find_if(kPlainKeys.begin(), kPlainKeys.end(), [&](const KeyOfControl& k) { return Is(key, k.control); });
    if (found != kPlainKeys.end()) {
        vterm_keyboard_key(vt_, found->key, VTERM_MOD_NONE);
    } else if (byte < 32 || byte == 127) {
        // Control characters (Ctrl+letters among them) go as they are.
        vterm_keyboard_unichar(vt_, byte, VTERM_MOD_NONE);
    } else {
        // Keys carry CP437 codes: byte 130 is é, which goes out as U+00E9 in UTF-8.
        vterm_keyboard_unichar(vt_, UnicodeOfCp437(byte), VTERM_MOD_NONE);
    }
}

void ShellTerminal::Show(TextPage& page) {
    // Takes the mark and clears it, so an unchanged terminal costs nothing. The mark starts set,
    // which makes the first call draw the whole terminal.
    if (!std::exchange(events_.changed, false)) return;
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < kTextCols; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
            TextCell shown = PcCell(cell, screen_, ink_, paper_);
            if (events_.cursor_visible && events_.cursor_row == row && events_.cursor_col == col) {
                // Grey on black, 7 on 0, becomes 0 on 7. The mask drops the bright and blink bits,
                // which paper cannot hold.
                shown = TextCell{shown.ch, static_cast<uint8_t>(shown.bg), static_cast<uint8_t>(shown.fg & 7)};
            }
            // The page is stored row by row: with `top_` 5, row 2 and column 3 the index is 7 * 80
            // + 3 = 563.
            page[static_cast<size_t>((top_ + row) * kTextCols + col)] = shown;
        }
    }
}

// Reading the count also clears it, so each bell is handed out once.
int ShellTerminal::TakeBells() { return std::exchange(events_.bells, 0); }

}  // namespace velunis
