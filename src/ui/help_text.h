// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace velunis {

// The texts of the nine help pages as data: ShowHelp walks these tables and
// holds no text of its own.

constexpr int kHelpPageCount = 9;  // also the wrap-around limit of the paging

// Most lines run along their row; the strokes of the axis diagram run down
// their column, one character per row.
enum class HelpDirection { Across, Down };

// One text written from (row, col) in `colour`, UTF-8 as the user reads it.
struct HelpLine {
    int row;
    int col;
    int colour;
    std::string_view text;
    HelpDirection direction = HelpDirection::Across;
};

// A picture drawn as a box (DrawBox) with its lines written on the box's
// paper; the calculator page shows the calculator this way.
struct HelpPicture {
    float left;
    float top;
    float width;
    float height;
    int paper;
    std::span<const HelpLine> lines;
};

struct HelpPage {
    std::string_view title;                // at row 3, column 15, in the title colour
    std::span<const HelpLine> shared;      // the part the study menu pages have in common
    std::span<const HelpLine> lines;       // written after the shared part
    const HelpPicture* picture = nullptr;  // drawn after the lines
    bool study_options = false;            // then the options of the options box, at StudyOptionPlace
};

// Where the help line of the study option at `index` (of kStudyOptions)
// stands: the first eight down one column, the rest down the next.
struct HelpPlace {
    int row;
    int col;
};
constexpr HelpPlace StudyOptionPlace(size_t index) {
    constexpr size_t kFirstColumnRows = 8;
    if (index < kFirstColumnRows) return {16 + static_cast<int>(index), 13};
    return {15 + static_cast<int>(index - kFirstColumnRows), 46};
}
constexpr int kStudyOptionColour = 3;

constexpr int kHelpTitleRow = 3;
constexpr int kHelpTitleColumn = 15;
constexpr int kHelpTitleColour = 2;

// Page 1 to kHelpPageCount.
const HelpPage& HelpPageText(int page);

}  // namespace velunis
