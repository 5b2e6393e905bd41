// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/cp437_table.h"

namespace velunis {

namespace {

struct CodeMapping {
    char32_t code_point;
    uint8_t byte;
};

// Code points that have no byte of their own but look the same as one:
// Greek letters and symbols whose PC glyph served for both.
constexpr std::array<CodeMapping, 6> kLookAlikes{{
    {0x03B2, 0xE1},  // β shown as ß
    {0x03BC, 0xE6},  // μ shown as µ
    {0x2211, 0xE4},  // ∑ shown as Σ
    {0x2126, 0xEA},  // Ω (ohm) shown as Ω
    {0x03D5, 0xED},  // ϕ shown as φ
    {0x2208, 0xEE},  // ∈ shown as ε
}};

// Reverse table sorted by code point. The ASCII control codes map to their
// own bytes so that line breaks and key codes pass through unchanged; the
// graphic characters the PC shows for those bytes map to them too.
constexpr size_t kReverseSize = 256 + 32 + kLookAlikes.size();
constexpr std::array<CodeMapping, kReverseSize> kUnicodeToCp437 = [] {
    std::array<CodeMapping, kReverseSize> table{};
    size_t n = 0;
    table[n++] = {0x0000, 0x00};
    for (int byte = 1; byte < 256; ++byte) {
        table[n++] = {kCp437Unicode[static_cast<size_t>(byte)], static_cast<uint8_t>(byte)};
    }
    for (int byte = 1; byte < 32; ++byte) table[n++] = {static_cast<char32_t>(byte), static_cast<uint8_t>(byte)};
    table[n++] = {0x007F, 0x7F};
    for (const CodeMapping& alias : kLookAlikes) table[n++] = alias;
    std::sort(table.begin(), table.end(),
              [](const CodeMapping& a, const CodeMapping& b) { return a.code_point < b.code_point; });
    return table;
}();
static_assert(std::adjacent_find(kUnicodeToCp437.begin(), kUnicodeToCp437.end(),
                                 [](const CodeMapping& a, const CodeMapping& b) {
                                     return a.code_point == b.code_point;
                                 }) == kUnicodeToCp437.end(),
              "each code point maps to one byte");

// Every ASCII code, control codes included, maps to its own byte, so the
// lookup can skip the search for them.
constexpr bool kAsciiKeepsItsBytes = [] {
    for (char32_t c = 0; c < 0x80; ++c) {
        const auto found =
            std::lower_bound(kUnicodeToCp437.begin(), kUnicodeToCp437.end(), c,
                             [](const CodeMapping& entry, char32_t wanted) { return entry.code_point < wanted; });
        if (found == kUnicodeToCp437.end() || found->code_point != c || found->byte != c) return false;
    }
    return true;
}();
static_assert(kAsciiKeepsItsBytes, "ASCII maps to itself");

// Well-formed UTF-8 by lead byte: sequence length and the range allowed for
// the second byte, which rules out overlong forms, surrogates and code points
// above U+10FFFF.
struct LeadRule {
    uint8_t lead_lo, lead_hi;
    int length;
    uint8_t second_lo, second_hi;
};
constexpr std::array<LeadRule, 8> kLeadRules{{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
}};

void AppendUtf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | code_point >> 6);
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | code_point >> 12);
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code_point >> 18);
        out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

}  // namespace

std::optional<char32_t> NextCodePoint(std::string_view text, size_t& at) {
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80) return lead;
    const auto rule = std::find_if(kLeadRules.begin(), kLeadRules.end(),
                                   [lead](const LeadRule& r) { return lead >= r.lead_lo && lead <= r.lead_hi; });
    if (rule == kLeadRules.end()) return std::nullopt;
    char32_t code_point = lead & (0x7F >> rule->length);
    for (int k = 1; k < rule->length; ++k) {
        if (at >= text.size()) return std::nullopt;
        const auto next = static_cast<uint8_t>(text[at]);
        const uint8_t lo = k == 1 ? rule->second_lo : 0x80;
        const uint8_t hi = k == 1 ? rule->second_hi : 0xBF;
        if (next < lo || next > hi) return std::nullopt;
        code_point = code_point << 6 | (next & 0x3F);
        ++at;
    }
    return code_point;
}

std::string Cp437(std::string_view utf8) {
    // Never more bytes than the UTF-8 has: written in place, then cut.
    std::string out(utf8.size(), '\0');
    size_t n = 0;
    size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[at]);
        if (lead < 0x80) {  // see kAsciiKeepsItsBytes
            out[n++] = static_cast<char>(lead);
            ++at;
            continue;
        }
        const std::optional<char32_t> code_point = NextCodePoint(utf8, at);
        const int byte = code_point ? Cp437OfUnicode(*code_point) : -1;
        out[n++] = byte < 0 ? '?' : static_cast<char>(byte);
    }
    out.resize(n);
    return out;
}

std::string Utf8FromCp437(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() * 2);
    for (const char c : cp437) AppendUtf8(out, UnicodeOfCp437(static_cast<uint8_t>(c)));
    return out;
}

char32_t UnicodeOfCp437(uint8_t byte) { return kCp437Unicode[byte]; }

int Cp437OfUnicode(char32_t code_point) {
    if (code_point < 0x80) return static_cast<int>(code_point);  // see kAsciiKeepsItsBytes
    const auto found =
        std::lower_bound(kUnicodeToCp437.begin(), kUnicodeToCp437.end(), code_point,
                         [](const CodeMapping& entry, char32_t wanted) { return entry.code_point < wanted; });
    if (found == kUnicodeToCp437.end() || found->code_point != code_point) return -1;
    return found->byte;
}

}  // namespace velunis
