// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace velunis {

// The options of the options box, one row each: the box, the help page of
// the one-function studies, the titles, the accepted keys, the dispatch and
// the print lists are all drawn from this table. The studies themselves are
// in study/, indexed by `StudyOptionId`.
enum class StudyOptionId {
    Image,
    AntiImage,
    Roots,
    Discontinuities,
    Maxima,
    Minima,
    Inflections,
    DerivativeAtPoint,
    DefiniteIntegral,
    ArcLength,
    Rising,
    Falling,
    Concave,
    Convex,
    DerivativeGraph,
    SecondDerivativeGraph,
    IntegralFunction,
};
constexpr size_t kStudyOptionCount = static_cast<size_t>(StudyOptionId::IntegralFunction) + 1;

// What the print job lists after a study: the columns carrying `mark`, with
// their y too when `with_y`. A heading of nullptr: the study prints no list.
struct ResultList {
    const char* heading = nullptr;
    char mark = 0;  // 0 with a heading: the discontinuities, which carry no mark
    bool with_y = false;
    // A study without a list whose result stays on the prompt line (the
    // image, the derivative, a total with its bound): the job prints that line.
    bool prompt_line = false;
};
constexpr ResultList kPromptLineResult{nullptr, 0, false, true};

struct StudyOption {
    StudyOptionId id;
    char key;                      // the key of the box, as read upper-cased
    std::string_view label;        // its line in the box and on the help page
    std::string_view title;        // written at the top left before the study; empty: none
    std::string_view final_title;  // over a derived graph when it is shown alone; empty: none
    ResultList list;
    std::string_view keyword;  // its word in a worksheet file (the label is taken too)
};

// Laid out by hand: one option a row.
// clang-format off
inline constexpr std::array<StudyOption, kStudyOptionCount> kStudyOptions{{
    {StudyOptionId::Image, '1', "imatge", "", "", kPromptLineResult, "imatge"},
    {StudyOptionId::AntiImage, '2', "antiimatge", "", "", {"Antiimatges de:", 'G', false}, "antiimatge"},
    {StudyOptionId::Roots, '3', "arrels", "Arrels", "", {"Arrels:", 'A', false}, "arrels"},
    {StudyOptionId::Discontinuities, '4', "discontinuïtats aïllades", "Discontinuïtats aïllades:", "",
     {"Discontinuïtats aïllades:", 0, false}, "discontinuïtats"},
    {StudyOptionId::Maxima, '5', "màxims", "Màxims", "", {"Màxims:", 'X', true}, "màxims"},
    {StudyOptionId::Minima, '6', "mínims", "Mínims", "", {"Mínims:", 'I', true}, "mínims"},
    {StudyOptionId::Inflections, '7', "punts d'inflexió", "Punts d'inflexió", "", {"Punts d'inflexió:", 'F', true}, "inflexió"},
    {StudyOptionId::DerivativeAtPoint, '8', "derivada en un punt", "", "", kPromptLineResult, "derivada"},
    {StudyOptionId::DefiniteIntegral, '9', "integral definida", "", "", kPromptLineResult, "integral"},
    {StudyOptionId::ArcLength, 'A', "integral de línia", "", "", kPromptLineResult, "longitud"},
    {StudyOptionId::Rising, 'B', "intervals de creixement", "Intervals de creixement", "", {}, "creixement"},
    {StudyOptionId::Falling, 'C', "intervals de decreixement", "Intervals de decreixement", "", {}, "decreixement"},
    {StudyOptionId::Concave, 'D', "intervals de concavitat", "Intervals de concavitat", "", {}, "concavitat"},
    {StudyOptionId::Convex, 'E', "intervals de convexitat", "Intervals de convexitat", "", {}, "convexitat"},
    {StudyOptionId::DerivativeGraph, 'F', "funció derivada", "Funció derivada", "Funció  Derivada", {}, "funció derivada"},
    {StudyOptionId::SecondDerivativeGraph, 'G', "segona derivada", "Funció derivada segona",
     "Funció  Derivada Segona ", {}, "segona derivada"},
    {StudyOptionId::IntegralFunction, 'H', "funció integral", "", "Funció  Integral", {}, "funció integral"},
}};
// clang-format on

// Every row stands at the index of its id, so a table in the id's order
// (the studies) can be checked against this one.
constexpr bool RowsInIdOrder() {
    for (size_t i = 0; i < kStudyOptions.size(); ++i) {
        if (static_cast<size_t>(kStudyOptions[i].id) != i) return false;
    }
    return true;
}
static_assert(RowsInIdOrder(), "kStudyOptions must list the options in the order of StudyOptionId");

// The option a key of the box names, or nullptr (the "0" and other keys).
constexpr const StudyOption* StudyOptionOfKey(std::string_view key) {
    if (key.size() != 1) return nullptr;
    for (const StudyOption& option : kStudyOptions) {
        if (option.key == key[0]) return &option;
    }
    return nullptr;
}

}  // namespace velunis
