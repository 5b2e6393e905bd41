// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/tap_key.h"

#include <array>
#include <string_view>

namespace velunis {
namespace {

// CP437: the arrows the prompts show; 0x80 to 0xA5 are the accented letters.
constexpr int kUp = 0x18, kDown = 0x19, kRight = 0x1A, kLeft = 0x1B;

bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool IsWordChar(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xA5);
}
// What ends a menu item or a box line: a comma, a bar, a frame.
bool EndsItem(int c) { return c == ',' || c == '|' || (c >= 0xB3 && c <= 0xDA); }

struct NamedKey {
    std::string_view word;
    std::string_view key;
};
constexpr std::array<NamedKey, 14> kNamedKeys{{
    {"ESC", "Escape"},
    {"RETURN", "Enter"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"No", "n"},
    {"no", "n"},
}};
constexpr std::string_view kYes = "S\xA1";  // "Sí"

// The key of a word: its first capital, or a digit when it is one character.
int KeyOfWord(std::string_view word) {
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') return word[0];
    for (const char c : word) {
        if (IsUpper(static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
    }
    return 0;
}

}  // namespace

std::string TapKey(const Adapter& screen, int x, int y) {
    const int cell_w = screen.Graphics() ? screen.info->cell_w : 8;
    const int cell_h = screen.Graphics() ? screen.info->cell_h : 16;
    const int cols = screen.info->cols;
    const int row = y / cell_h;
    const int col = x / cell_w;
    if (x < 0 || y < 0 || row >= screen.info->rows || col >= cols) return " ";
    std::string line;
    for (int c = 0; c < cols; ++c) {
        const int ch = AdapterReadChar(screen, row, c);
        line += static_cast<char>(ch < 0 ? ' ' : ch);
    }
    const auto at = [&](int c) { return static_cast<unsigned char>(line[static_cast<size_t>(c)]); };
    switch (at(col)) {
        case kLeft: return "ArrowLeft";
        case kRight: return "ArrowRight";
        case kUp: return "ArrowUp";
        case kDown: return "ArrowDown";
        default: break;
    }
    if (!IsWordChar(at(col))) return " ";
    int start = col;
    int end = col + 1;
    while (start > 0 && IsWordChar(at(start - 1))) --start;
    while (end < cols && IsWordChar(at(end))) ++end;
    const std::string_view word =
        std::string_view(line).substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    for (const NamedKey& named : kNamedKeys) {
        if (word == named.word) return std::string(named.key);
    }
    if (word == kYes) return "s";
    if (!screen.Graphics()) return " ";

    // A menu item or a box line: the word's own key, else the nearest word
    // before it in the item that has one, else the first after it.
    const auto key = [](int c) { return std::string(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c)); };
    if (const int k = KeyOfWord(word); k != 0) return key(k);
    for (int c = start - 1; c >= 0 && !EndsItem(at(c)); --c) {
        if (!IsWordChar(at(c)) || (c > 0 && IsWordChar(at(c - 1)))) continue;
        int e = c;
        while (e < cols && IsWordChar(at(e))) ++e;
        if (const int k = KeyOfWord(std::string_view(line).substr(static_cast<size_t>(c), static_cast<size_t>(e - c)));
            k != 0) {
            return key(k);
        }
    }
    for (int c = end; c < cols && !EndsItem(at(c)); ++c) {
        if (IsUpper(at(c))) return key(at(c));
    }
    return " ";
}

}  // namespace velunis
