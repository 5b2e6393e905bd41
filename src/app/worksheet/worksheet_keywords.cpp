// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/worksheet/worksheet_keywords.h"

#include <algorithm>

#include "app/edit_distance.h"
#include "core/study_options.h"
#include "platform/cp437.h"

namespace velunis {

namespace {

// The values each option of the box asks for at its prompts, by id.
std::vector<std::string_view> ValuesOf(StudyOptionId id) {
    switch (id) {
        case StudyOptionId::Image:
        case StudyOptionId::DerivativeAtPoint:
        case StudyOptionId::IntegralFunction: return {"x"};
        case StudyOptionId::AntiImage: return {"y"};
        case StudyOptionId::DefiniteIntegral:
        case StudyOptionId::ArcLength: return {"a", "b"};
        default: return {};
    }
}

// Writes one code point as one to four UTF-8 bytes, the way back from CodePoints. U+00E0 (à) takes
// the two-byte branch: 0xC0 | 3 and 0x80 | 0x20 give C3 A0.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string CodePoints(std::string_view utf8) {
    std::u32string out;
    for (size_t at = 0; at < utf8.size();) {
        // NextCodePoint moves `at` on, since the loop has no step of its own. What it can't decode
        // counts as one U+FFFD, so bad bytes still take up a column.
        const std::optional<char32_t> c = NextCodePoint(utf8, at);
        out += c.value_or(U'\uFFFD');
    }
    return out;
}

std::vector<StudyKeyword> MakeKeywords() {
    std::vector<StudyKeyword> words;
    for (const StudyOption& option : kStudyOptions) {
        words.push_back({option.keyword, option.key, false, ValuesOf(option.id), option.label});
    }
    // The two studies of two functions, keys of the menu line.
    words.push_back({"talls", 'T', true, {}, "punts de tall"});
    words.push_back({"àrea", 'R', true, {"a", "b"}, "àrea entre les dues funcions"});
    // The count is taken before the loop because the loop appends to the same vector. The alias is
    // a copy for the same reason: push_back may move the elements.
    const size_t keywords = words.size();
    for (size_t i = 0; i < keywords; ++i) {
        if (words[i].label != words[i].word) {
            StudyKeyword alias = words[i];
            alias.word = words[i].label;
            words.push_back(alias);
        }
    }
    return words;
}

}  // namespace

const std::vector<StudyKeyword>& StudyKeywords() {
    // Built on the first call and const from then on, so the pointers FindStudyKeyword returns
    // stay valid.
    static const std::vector<StudyKeyword> words = MakeKeywords();
    return words;
}

const StudyKeyword* FindStudyKeyword(std::string_view word) {
    const std::string folded = FoldCase(word);
    for (const StudyKeyword& k : StudyKeywords()) {
        if (FoldCase(k.word) == folded) return &k;
    }
    return nullptr;
}

std::string FoldCase(std::string_view utf8) {
    std::string out;
    bool blank = false;
    for (char32_t c : CodePoints(utf8)) {
        if (c == U' ' || c == U'\t') {
            blank = true;
            continue;
        }
        // A blank is written only once another character follows it, which drops leading and
        // trailing blanks too.
        if (blank && !out.empty()) out += ' ';
        blank = false;
        // In both ranges the small letter lies 0x20 above its capital: À (0xC0) becomes à (0xE0).
        // 0xD7 is the multiplication sign, not a letter.
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
        AppendUtf8(out, c);
    }
    return out;
}

std::string Closest(std::string_view word, const std::vector<std::string_view>& candidates) {
    const std::u32string w = CodePoints(FoldCase(word));
    std::string_view best_word;
    // The comparison below is strict, so a two-letter word allows one edit and a one-letter word
    // none. On a tie the earlier candidate stays.
    size_t best = std::min<size_t>(3, w.size());
    for (std::string_view candidate : candidates) {
        const size_t d = EditDistance<char32_t>(w, CodePoints(FoldCase(candidate)));
        if (d < best) {
            best = d;
            best_word = candidate;
        }
    }
    return std::string(best_word);
}

// `offset` is in bytes, the result in characters: in "àrea 1" the digit is at byte 6, because à
// takes two bytes, and five characters precede it, so its column is 6.
int ColumnOf(std::string_view utf8, size_t offset) {
    return static_cast<int>(CodePoints(utf8.substr(0, std::min(offset, utf8.size()))).size()) + 1;
}

}  // namespace velunis
