// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/help_pages.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/study_options.h"
#include "platform/text_out.h"
#include "ui/help_text.h"
#include "ui/boxes.h"

namespace velunis {

namespace {

// Shows the help pages and turns them by key. ShowHelp saves the caller's screen, draws the frame
// once, then alternates DrawPage and ReadHelpKey until the user leaves. DrawPage clears the inside
// of the frame and fills it from the page tables, so the frame and key legend survive each turn.
constexpr int kFrameColour = 1;
constexpr int kLegendColour = 4;  // "AJUDA", the page number and the key legend
constexpr int kPaper = 0;
constexpr int kInsideFirstRow = 2;
constexpr int kInsideLastRow = 23;
constexpr int kInsideWidth = 78;
// The cell right after " AJUDA ", whose seven characters start at column 37.
constexpr int kPageNumberColumn = 44;

enum class HelpAction { Leave, Forward, Back };

std::optional<HelpAction> ActionOf(const Key& key) {
    if (Is(key, Control::Esc) || key == "S") return HelpAction::Leave;
    // Only the last character of PgDn and PgUp is looked at, so Q pages
    // forward and I back like them.
    if (key == "A" || LastCodeIs(key, Scan::PgDn)) return HelpAction::Forward;
    if (key == "R" || LastCodeIs(key, Scan::PgUp)) return HelpAction::Back;
    // No action for the key; ReadHelpKey then waits for another.
    return std::nullopt;
}

HelpAction ReadHelpKey(Platform& io) {
    for (;;) {
        if (const auto action = ActionOf(io.AwaitKeyUpper())) return *action;
    }
}

void DrawFrame(Platform& io) {
    io.SetColour(kFrameColour, kPaper);
    io.ClearScreen();
    WriteAt(io, 1, 1, "╔" + Repeat("═", kInsideWidth) + "╗");
    for (int row = kInsideFirstRow; row <= kInsideLastRow; ++row) {
        WriteAt(io, row, 1, "║" + std::string(kInsideWidth, ' ') + "║");
    }
    WriteAt(io, 24, 1, "╚" + Repeat("═", kInsideWidth) + "╝");
    io.SetColour(kLegendColour);
    WriteAt(io, 1, 37, " AJUDA ");
    WriteAt(io, 25, 5, "'S'ortir de l'ajuda           'A'vança pàgina         'R 'ecula pàgina");
}

void WriteLine(Platform& io, const HelpLine& line, int paper) {
    io.SetColour(line.colour, paper);
    if (line.direction == HelpDirection::Across) {
        WriteAt(io, line.row, line.col, line.text);
        return;
    }
    // Converting first gives one byte per screen cell. The UTF-8 text "┼│" takes six bytes but two
    // cells, so cutting it byte by byte would split characters.
    const std::string cells = Cp437(line.text);
    for (size_t i = 0; i < cells.size(); ++i) {
        io.MoveCursor(line.row + static_cast<int>(i), line.col);
        io.WriteText(cells.substr(i, 1));
    }
}

void DrawPage(Velunis& v, int number) {
    Platform& io = v.io;
    // The colour is left as the previous page ended, always on paper 0.
    for (int row = kInsideFirstRow; row <= kInsideLastRow; ++row) {
        io.MoveCursor(row, 2);
        io.WriteText(std::string(kInsideWidth, ' '));
    }
    io.SetColour(kLegendColour);
    WriteAt(io, 1, kPageNumberColumn, std::to_string(number) + " ");

    const HelpPage& page = HelpPageText(number);
    io.SetColour(kHelpTitleColour);
    WriteAt(io, kHelpTitleRow, kHelpTitleColumn, page.title);
    // Shared lines come first, so a page's own line wins where both write the same cell.
    for (const HelpLine& line : page.shared) WriteLine(io, line, kPaper);
    for (const HelpLine& line : page.lines) WriteLine(io, line, kPaper);
    // The option list comes from kStudyOptions, the table the options box also prints, so keys and
    // labels agree in both places.
    if (page.study_options) {
        io.SetColour(kStudyOptionColour, kPaper);
        for (size_t i = 0; i < kStudyOptions.size(); ++i) {
            const HelpPlace place = StudyOptionPlace(i);
            WriteAt(io, place.row, place.col,
                    std::string(1, kStudyOptions[i].key) + "  " + std::string(kStudyOptions[i].label));
        }
    }
    if (const HelpPicture* picture = page.picture) {
        DrawBox(v, picture->left, picture->top, picture->width, picture->height);
        for (const HelpLine& line : picture->lines) WriteLine(io, line, picture->paper);
        // The picture's lines leave its own paper set. Going back to kPaper keeps the next page's
        // blanks from being painted in that colour; the ink is left alone.
        io.SetColour(std::nullopt, kPaper);
    }
}

}  // namespace

void ShowHelp(Velunis& v, float& page) {
    Platform& io = v.io;
    io.CopyPage(0, 1);
    DrawFrame(io);
    // The caller always sets a whole page number; keep a stray one on a page.
    int number = std::clamp(static_cast<int>(std::lrint(page)), 1, kHelpPageCount);
    for (;;) {
        // Stored before each page is drawn, so the caller gets the last page shown whenever the
        // user leaves.
        page = static_cast<float>(number);
        DrawPage(v, number);
        switch (ReadHelpKey(io)) {
            case HelpAction::Leave: io.CopyPage(1, 0); return;
            case HelpAction::Forward:
                // Paging wraps round with a beep: forward from page 9 shows page 1, and back from
                // page 1 shows page 9.
                if (++number > kHelpPageCount) {
                    number = 1;
                    io.Beep();
                }
                break;
            case HelpAction::Back:
                if (--number < 1) {
                    number = kHelpPageCount;
                    io.Beep();
                }
                break;
        }
    }
}

}  // namespace velunis
