// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Readable, stable names for the cases of parameterised suites.
#include <cstdio>
#include <string>
#include <string_view>

namespace velunis {

// A GoogleTest case name from free text: letters and digits stay, the
// operators become words, anything else separates words. The case's index
// ends the name (`_cN`), so that cases with the same text stay apart.
inline std::string CaseName(std::string_view text, size_t index) {
    struct Word {
        char symbol;
        const char* word;
    };
    static constexpr Word kWords[] = {{'+', "plus"},  {'-', "minus"}, {'*', "times"}, {'/', "over"}, {'^', "pow"},
                                      {'.', "point"}, {'=', "eq"},    {'<', "lt"},    {'>', "gt"}};
    std::string name;
    auto separate = [&name] {
        if (!name.empty() && name.back() != '_') name += '_';
    };
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            name += c;
            continue;
        }
        separate();
        for (const Word& w : kWords) {
            if (w.symbol == c) {
                name += w.word;
                name += '_';
            }
        }
    }
    constexpr size_t kLongest = 60;
    if (name.size() > kLongest) name.resize(kLongest);
    separate();
    return name + "c" + std::to_string(index);
}

// A number as a name or a message shows it: at most six digits.
inline std::string Shown(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

}  // namespace velunis
