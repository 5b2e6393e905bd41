// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace velunis {
namespace {

// Checks the conversion between UTF-8 text and CP437 bytes in both directions. Single bytes and
// whole texts go through the string functions, and single code points go through the lookup.
// Characters without a CP437 byte and broken UTF-8 become question marks in a string, whereas the
// lookup answers -1.
TEST(Cp437Test, EveryByteRoundTripsThroughUtf8) {
    // Byte 0 stays out of the loop because it turns into a space, which would come back as 0x20.
    // Byte 255 has its own checks below.
    for (int byte = 1; byte < 255; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string utf8 = Utf8FromCp437(one);
        EXPECT_EQ(Cp437(utf8), one) << "byte " << byte << " shown as " << utf8;
        EXPECT_EQ(Cp437OfUnicode(UnicodeOfCp437(static_cast<uint8_t>(byte))), byte);
    }
    EXPECT_EQ(Utf8FromCp437(std::string(1, '\0')), " ");
    EXPECT_EQ(Utf8FromCp437("\xFF"), "\u00A0");
    EXPECT_EQ(Cp437("\u00A0"), "\xFF");
}

TEST(Cp437Test, ConvertsProgramTexts) {
    // A hex escape swallows every hex digit after it, so a new text with a letter from a to f
    // right behind an escape needs its literal split in two.
    const struct {
        const char* utf8;
        const char* cp437;
    } cases[] = {
        {"Sigues feliç un instant...", "Sigues feli\x87 un instant..."},
        {"Sí", "S\xA1"},
        {"Càlcul d'una funció", "C\x85lcul d'una funci\xA2"},
        {"Veïns, l'àrea és ÈÓ", "Ve\x8Bns, l'\x85rea \x82s ??"},  // È and Ó are not in CP437
        {"±∞≤≥⌠⌡δ", "\xF1\xEC\xF3\xF2\xF4\xF5\xEB"},
        {"┌─┐│└┘╔═╗║╚╝┤▄", "\xDA\xC4\xBF\xB3\xC0\xD9\xC9\xCD\xBB\xBA\xC8\xBC\xB4\xDC"},
        {"☺♥►◄↑↓→←▲▼⌂", "\x01\x03\x10\x11\x18\x19\x1A\x1B\x1E\x1F\x7F"},
        {"línia 1\r\nlínia 2", "l\xA1nia 1\r\nl\xA1nia 2"},
        {"€ 😀", "? ?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp437(c.utf8), c.cp437) << c.utf8;
    }
    // Only texts without a question mark can be turned back, since the mark no longer tells which
    // character it replaced.
    EXPECT_EQ(Utf8FromCp437("Sigues feli\x87 un instant..."), "Sigues feliç un instant...");
    EXPECT_EQ(Utf8FromCp437("\xDA\xC4\xBF"), "┌─┐");
}

TEST(Cp437Test, GreekLookAlikesShareTheirByte) {
    EXPECT_EQ(Cp437OfUnicode(U'µ'), 0xE6);
    EXPECT_EQ(Cp437OfUnicode(U'μ'), 0xE6);
    EXPECT_EQ(Cp437OfUnicode(U'ß'), 0xE1);
    EXPECT_EQ(Cp437OfUnicode(U'β'), 0xE1);
    EXPECT_EQ(Cp437OfUnicode(U'∑'), 0xE4);
    EXPECT_EQ(Cp437OfUnicode(U'È'), -1);
    // One past U+10FFFF, the last Unicode code point.
    EXPECT_EQ(Cp437OfUnicode(0x110000), -1);
}

TEST(Cp437Test, IllFormedUtf8BecomesOneQuestionMarkPerBrokenCharacter) {
    const struct {
        // These are std::string and not const char* because the last row has a zero byte in the
        // middle. A valid start that breaks off costs one mark, as E2 94 before z. In E0 80 AF the
        // second byte cannot follow E0, so each byte gets its own mark.
        std::string utf8;
        std::string cp437;
    } cases[] = {
        {"a\x80z", "a?z"},                  // stray continuation byte
        {"a\xC3", "a?"},                    // truncated at the end
        {"a\xC3z", "a?z"},                  // lead byte without continuation
        {"\xE2\x94z", "?z"},                // truncated three-byte sequence
        {"\xC0\xAF", "??"},                 // overlong '/'
        {"\xE0\x80\xAF", "???"},            // overlong three-byte form
        {"\xED\xA0\x80", "???"},            // UTF-16 surrogate
        {"\xF4\x90\x80\x80", "????"},       // above U+10FFFF
        {"\xFE\xFF", "??"},                 // bytes that never occur
        {"\xF0\x9F\x98", "?"},              // truncated four-byte sequence
        {"\xC3\xA7\xC3", "\x87?"},          // good then truncated
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp437(c.utf8), c.cp437) << testing::PrintToString(c.utf8);
    }
}

}  // namespace
}  // namespace velunis
