// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velunis {

// Code page 437, the character set of the screen and the printer. Program
// texts are written as UTF-8 in the source and converted with Cp437().

// UTF-8 text to CP437 bytes; a character without a CP437 code becomes '?'.
std::string Cp437(std::string_view utf8);
// CP437 bytes to UTF-8. Byte 0 becomes a blank; 1..31 and 127 become the
// graphic characters the PC shows for them.
std::string Utf8FromCp437(std::string_view cp437);
// Unicode code point shown for one CP437 byte (0 gives U+0020).
char32_t UnicodeOfCp437(uint8_t byte);
// CP437 byte for a code point, or -1 when the code page has none.
int Cp437OfUnicode(char32_t code_point);
// Decodes the UTF-8 character at `at` and moves past it. An ill-formed
// sequence gives nullopt and is skipped as one unit (its longest valid
// prefix).
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& at);

}  // namespace velunis
