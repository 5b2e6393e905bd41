// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/study_menu.h"

#include <array>
#include <string>

#include "expr/round_for_display.h"
#include "platform/text_out.h"
#include "plot/graph_image.h"
#include "ui/help_pages.h"
#include "ui/boxes.h"
#include "study/studies.h"
#include "study/two_function_studies.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// Runs the menu line under a drawn graph and the box of one-function studies. StudyMenu loops
// until M: each pass resets the study state, writes the line for the number of curves drawn and
// acts on one accepted key. An option key goes from OptionsBox through RunOption to RunStudy, and
// the exit code left in AbortFlag then decides in PostStudy what follows.
constexpr std::array<const char*, 22> kOptionsBox = {
    "╔═══════════════════════════════╗", "║                               ║", "║  0  menú anterior             ║",
    "║  1  imatge                    ║", "║  2  antiimatge                ║", "║  3  arrels                    ║",
    "║  4  discontinuïtats aïllades  ║", "║  5  màxims                    ║", "║  6  mínims                    ║",
    "║  7  punts d'inflexió          ║", "║  8  derivada en un punt       ║", "║  9  integral definida         ║",
    "║  A  integral de línia         ║", "║  B  intervals de creixement   ║", "║  C  intervals de decreixement ║",
    "║  D  intervals de concavitat   ║", "║  E  intervals de convexitat   ║", "║  F  funció derivada           ║",
    "║  G  segona derivada           ║", "║  H  funció integral           ║", "║                               ║",
    "╚═══════════════════════════════╝",
};

// The title the menu writes before each study, by option.
struct OptionTitle {
    char option;
    const char* title;
};
constexpr std::array<OptionTitle, 11> kTitles{{
    {'3', "Arrels"},
    {'4', "Discontinuïtats aïllades:"},
    {'5', "Màxims"},
    {'6', "Mínims"},
    {'7', "Punts d'inflexió"},
    {'B', "Intervals de creixement"},
    {'C', "Intervals de decreixement"},
    {'D', "Intervals de concavitat"},
    {'E', "Intervals de convexitat"},
    {'F', "Funció derivada"},
    {'G', "Funció derivada segona"},
}};

// After a study, by its exit code.
void PostStudy(Velunis& v) {
    // Code 0 hands over to the print menu and code 2 holds the screen until a key is pressed. Any
    // other code, such as the 1 of an unknown option, goes straight back to the menu line.
    switch (v.state.AbortFlag) {
        case 0:
            v.io.Beep();
            v.handoffs.PrintMenu(v);
            break;
        case 2:
            v.io.Beep();
            v.io.AwaitKey();
            v.io.DiscardKeys();
            break;
        default:
            break;
    }
}

void RunOption(Velunis& v, char option) {
    RestoreGraphImage(v);
    v.study.ListReady = 0;
    // RaiseErrorDY only ever raises this bound, so it has to start low again or a study would
    // inherit the jumps of the one before.
    v.study.ErrorDY = 0.001f;
    v.io.MoveCursor(1, 1);
    // Options without an entry, such as 1 or 8, match nothing here and start with no title.
    for (const OptionTitle& t : kTitles) {
        if (t.option == option) Write(v.io, t.title);
    }
    RunStudy(v, option);
    PostStudy(v);
}

// The options box; false when it closes without a study.
bool OptionsBox(Velunis& v) {
    Platform& io = v.io;
    io.MoveCursor(1, 1);
    for (const char* line : kOptionsBox) Write(io, line, true);
    // Has to come before any study runs, because StudySlot reads its function from the first entry
    // filled here.
    FillStudySlots(v);
    WriteAt(io, v.state.TextRows, 1, "Prem  el nombre de l' opció a escollir  ");
    io.DiscardKeys();
    v.study.ChosenOption.clear();
    for (;;) {
        const Key key = io.AwaitKeyUpper();
        v.study.ChosenOption = key;
        if (key == "0" || Is(key, Control::Esc)) return false;
        // The length test keeps out keys reported as more than one character, whose first one
        // might fall in these ranges.
        if (key.size() == 1 && ((key[0] >= '1' && key[0] <= '9') || (key[0] >= 'A' && key[0] <= 'H'))) {
            RunOption(v, key[0]);
            return true;
        }
    }
}

}  // namespace

void StudyMenu(Velunis& v) {
    ProgramState& s = v.state;
    StudyState& st = v.study;
    Platform& io = v.io;
    // With GraphOnScreen nonzero the graph is already in view, so the first pass leaves it alone.
    // The flag is cleared below, so a later entry restores the image unless something sets it
    // again.
    bool restore = s.GraphOnScreen == 0;
    // Every pass puts the graph back (except on the first entry from the
    // drawing) and writes the menu line again.
    for (;;) {
        st.YRange = s.YUpper - s.YLower;
        if (restore) RestoreGraphImage(v);
        restore = true;
        s.GraphOnScreen = 0;
        s.AbortFlag = 0;
        io.MoveCursor(s.TextRows, 1);
        // The capital inside each word is its key: O for altres Opcions, T for Talls, R for àRea.
        // The key tests below repeat these curve counts, so a key that is not offered does
        // nothing.
        if (s.CurvesDrawn == 1) {
            Write(io, "Menú anterior, Imprimir, altres Opcions");
        } else {
            Write(io, "Menú anterior, Imprimir ");
            if (s.CurvesDrawn == 2) Write(io, ", Talls, àRea");
        }
        st.ListReady = 0;
        st.ErrorDY = 0.001f;
        // Never shown smaller than the sample step it stands for.
        st.ErrorDX = BoundForDisplay(static_cast<float>(s.PlotStep) * s.XUnit / s.UnitPixels);
        io.DiscardKeys();
        st.ChosenOption.clear();
        st.MenuKey.clear();
        // A key that matches no branch sets `waiting` again and is read over without redrawing. An
        // accepted one leaves this loop, and the outer pass rebuilds the screen.
        for (bool waiting = true; waiting;) {
            const Key key = io.AwaitKeyUpper();
            st.MenuKey = key;
            waiting = false;
            if (key == "M") return;
            if (key == "I") {
                RestoreGraphImage(v);
                v.handoffs.PrintResults(v);
            } else if (LastCodeIs(key, Scan::F1)) {
                // Told by the last character: F1, and the ";" key with the same code.
                io.SetScreenMode(kModeCga2);
                io.SetScreenMode(kTextMode);
                // Help opens at the page for the number of curves. ShowHelp writes the page last
                // seen back into this local, where it is dropped.
                float page = s.CurvesDrawn == 1 ? 6.0f : s.CurvesDrawn == 2 ? 7.0f : 8.0f;
                ShowHelp(v, page);
                EnterGraphMode(v);
            } else if (key == "O" && s.CurvesDrawn == 1) {
                OptionsBox(v);
            } else if (key == "R" && s.CurvesDrawn == 2) {
                AreaBetweenFunctions(v);
                // Called here because the area study is run directly; studies from the options box
                // get it inside RunOption.
                PostStudy(v);
            } else if (key == "T" && s.CurvesDrawn == 2) {
                IntersectionStudy(v);
            } else {
                waiting = true;
            }
        }
    }
}

}  // namespace velunis
