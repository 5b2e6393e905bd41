// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dead_keys.h"

#include <array>
#include <utility>

namespace velunis {

namespace {

// Undoes a circumflex composition by scanning a fixed table of superscripts and accented letters
// for the code point; each occurs once, so the order of entries does not affect the result.
constexpr std::array<std::pair<char32_t, char>, 32> kCircumflexed{{
    {U'\u2070', '0'}, {U'\u00B9', '1'}, {U'\u00B2', '2'}, {U'\u00B3', '3'}, {U'\u2074', '4'}, {U'\u2075', '5'},
    {U'\u2076', '6'}, {U'\u2077', '7'}, {U'\u2078', '8'}, {U'\u2079', '9'}, {U'\u207A', '+'}, {U'\u207B', '-'},
    {U'\u207C', '='}, {U'\u207D', '('}, {U'\u207E', ')'}, {U'\u00E2', 'a'}, {U'\u00EA', 'e'}, {U'\u00EE', 'i'},
    {U'\u00F4', 'o'}, {U'\u00FB', 'u'}, {U'\u00C2', 'A'}, {U'\u00CA', 'E'}, {U'\u00CE', 'I'}, {U'\u00D4', 'O'},
    {U'\u00DB', 'U'}, {U'\u0109', 'c'}, {U'\u011D', 'g'}, {U'\u0125', 'h'}, {U'\u0135', 'j'}, {U'\u015D', 's'},
    {U'\u0177', 'y'}, {U'\u1E91', 'z'},
}};

}  // namespace

char Uncircumflexed(char32_t composed) {
    for (const auto& [cp, base] : kCircumflexed) {
        if (cp == composed) return base;
    }
    // No entry has '\0' as its key, so this cannot be mistaken for a match: a plain '2' ends here,
    // while U+00B2 returns '2' above.
    return '\0';
}

}  // namespace velunis
