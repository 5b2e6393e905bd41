// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velunis {

// What a worksheet calls a study: the keyword of its row in the options
// table (core/study_options.h), that row's label, or one of the two
// studies of two functions on the menu line.
struct StudyKeyword {
    std::string_view word;
    char key = 0;
    bool two_functions = false;
    // The values the study asks for, in order: "x", "y", or "a", "b" for
    // the two limits.
    std::vector<std::string_view> values;
    std::string_view label;  // how the sheets name it
};

// The keyword that `word` names (any case, blanks between words as one),
// or nullptr.
const StudyKeyword* FindStudyKeyword(std::string_view word);

// Every keyword of a study: the keywords first, then the labels.
const std::vector<StudyKeyword>& StudyKeywords();

// The closest of `candidates` to `word` when it is a likely typo (at most
// two edits, and fewer than the word's letters), else "".
std::string Closest(std::string_view word, const std::vector<std::string_view>& candidates);

// Lower-case letters, Latin-1 capitals included; blanks runs made one.
std::string FoldCase(std::string_view utf8);

// Code points in `utf8` before byte `offset`, plus 1: a column for messages.
int ColumnOf(std::string_view utf8, size_t offset);

}  // namespace velunis
