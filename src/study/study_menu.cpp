// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/study_menu.h"

#include <array>
#include <string>

#include "core/study_options.h"
#include "expr/round_for_display.h"
#include "platform/text_out.h"
#include "plot/audio_trace.h"
#include "plot/graph_image.h"
#include "ui/help_pages.h"
#include "ui/boxes.h"
#include "study/studies.h"
#include "study/two_function_studies.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

constexpr int kOptionsBoxInside = 31;  // the box's width inside its frame

std::string BoxLine(std::string_view inside) {
    return "║" + std::string(inside) + std::string(static_cast<size_t>(kOptionsBoxInside) - Cp437(inside).size(), ' ') +
           "║";
}

// The frame, "0" for the menu before, then a line per study option.
void WriteOptionsBox(Platform& io) {
    Write(io, "╔" + Repeat("═", kOptionsBoxInside) + "╗", true);
    Write(io, BoxLine(""), true);
    Write(io, BoxLine("  0  menú anterior"), true);
    for (const StudyOption& option : kStudyOptions) {
        Write(io, BoxLine("  " + std::string(1, option.key) + "  " + std::string(option.label)), true);
    }
    Write(io, BoxLine(""), true);
    Write(io, "╚" + Repeat("═", kOptionsBoxInside) + "╝", true);
}

// After a study, by its exit code.
void PostStudy(Velunis& v) {
    switch (v.state.AbortFlag) {
        case kAbortNone:
            v.io.Beep();
            v.handoffs.PrintMenu(v);
            break;
        case kAbortShownError:
            v.io.Beep();
            v.io.AwaitKey();
            v.io.DiscardKeys();
            break;
        default: break;
    }
}

void RunOption(Velunis& v, char option) {
    RestoreGraphImage(v);
    v.study.ListReady = 0;
    v.study.ErrorDY = 0.001f;
    v.io.MoveCursor(1, 1);
    const StudyOption* row = StudyOptionOfKey(std::string_view(&option, 1));
    if (row != nullptr && !row->title.empty()) Write(v.io, row->title);
    RunStudy(v, option);
    PostStudy(v);
}

// The options box; false when it closes without a study.
bool OptionsBox(Velunis& v) {
    Platform& io = v.io;
    io.MoveCursor(1, 1);
    WriteOptionsBox(io);
    FillStudySlots(v);
    WriteAt(io, v.state.TextRows, 1, "Prem  el nombre de l' opció a escollir  ");
    io.DiscardKeys();
    v.study.ChosenOption.clear();
    for (;;) {
        const Key key = io.AwaitKeyUpper();
        v.study.ChosenOption = key;
        if (key == "0" || Is(key, Control::Esc)) return false;
        if (StudyOptionOfKey(key) != nullptr) {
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
    bool restore = s.GraphOnScreen == 0;
    // Every pass puts the graph back (except on the first entry from the
    // drawing) and writes the menu line again.
    for (;;) {
        st.YRange = s.YUpper - s.YLower;
        if (restore) RestoreGraphImage(v);
        restore = true;
        s.GraphOnScreen = 0;
        s.AbortFlag = kAbortNone;
        io.MoveCursor(s.TextRows, 1);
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
                float page = s.CurvesDrawn == 1 ? 6.0f : s.CurvesDrawn == 2 ? 7.0f : 8.0f;
                ShowHelp(v, page);
                EnterGraphMode(v);
            } else if (key == "O" && s.CurvesDrawn == 1) {
                OptionsBox(v);
            } else if (key == "R" && s.CurvesDrawn == 2) {
                AreaBetweenFunctions(v);
                PostStudy(v);
            } else if (key == "T" && s.CurvesDrawn == 2) {
                IntersectionStudy(v);
            } else if (key == "S") {
                // The curve heard; the menu line stays as it is.
                PlayAudioTrace(v);
                waiting = true;
            } else {
                waiting = true;
            }
        }
    }
}

}  // namespace velunis
