// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/startup.h"

#include "platform/text_out.h"
#include "app/title_screens.h"
#include "ui/boxes.h"
#include "core/display_profiles.h"
#include "app/main_form.h"
#include "app/main_screen.h"
#include "output/print_menu.h"

namespace velunis {

namespace {

// Runs the program from start-up to its end. RunProgram connects the hand-offs and the fault
// handler, fills the field table, shows the opening screens and reads the command tail, then tries
// display profiles in a loop. TryProfile enters the main form inside that loop, so a fault during
// the trial comes back as an exception naming the next profile. When the chain is used up, the
// no-adapter screen ends the run.
struct FieldPlace {
    int16_t row, first, last;
};
// Entry 0 here is field 1 in the 1-based tables. The six axis fields are 7 cells wide (57 to 63)
// and the five function fields 50 (25 to 74), both ends included.
constexpr FieldPlace kFieldTable[kFieldCount] = {
    {6, 57, 63},  {7, 57, 63},  {8, 57, 63},  {10, 57, 63}, {11, 57, 63}, {12, 57, 63},
    {14, 25, 74}, {15, 25, 74}, {16, 25, 74}, {17, 25, 74}, {18, 25, 74},
};

// Stores the values of a profile whose graphics mode could be set.
void StoreProfile(ProgramState& s, const DisplayProfile& p) {
    s.ScreenMode = p.ScreenMode;
    s.XScale = p.XScale;
    s.YScale = p.YScale;
    s.MaxPixelRow = p.MaxPixelRow;
    s.TextRows = p.TextRows;
    s.PromptColumn = p.PromptColumn;
    s.CellWidth = p.CellWidth;
    s.CellHeight = p.CellHeight;
    s.PlotStep = p.PlotStep;
    s.CurveColourWrap = p.CurveColourWrap;
    s.MarkerColour = p.MarkerColour;
    s.SecondColour = p.SecondColour;
    s.BufferUpper[1] = p.buffer1_upper;
    s.BufferUpper[2] = s.BufferUpper[3] = s.BufferUpper[4] = p.buffers234_upper;
    s.BufferUpper[5] = p.buffer5_upper;
}

// One entry of the profile chain; a mode the adapter lacks makes the fault
// handler continue at the next entry.
void TryProfile(Velunis& v, int index) {
    const DisplayProfile& p = DisplayProfiles()[static_cast<size_t>(index)];
    // Set before the mode change, because HandleFault picks the next profile by this name: a fault
    // while it is "EGA" continues at index 2.
    v.state.ProfileName = std::string(p.name);
    v.io.SetScreenMode(p.ScreenMode);
    StoreProfile(v.state, p);
    RunMainForm(v);
}

}  // namespace

void FillFieldTable(ProgramState& s) {
    for (int i = 1; i <= kFieldCount; ++i) {
        const FieldPlace& f = kFieldTable[i - 1];
        s.FieldRow[static_cast<size_t>(i)] = f.row;
        s.FieldFirstColumn[static_cast<size_t>(i)] = f.first;
        s.FieldLastColumn[static_cast<size_t>(i)] = f.last;
    }
}

void ReadCommandLine(ProgramState& s, const std::string& command_tail) {
    s.CommandLine = command_tail;
    for (char& c : s.CommandLine) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    s.KeepGraphImage = true;
    if (s.CommandLine.find('N') != std::string::npos) s.NoGraphPrint = true;
    if (s.CommandLine.find('M') != std::string::npos) s.KeepGraphImage = false;
}

void ShowNoAdapterScreen(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    s.ScreenMode = 0;
    DrawMainScreen(v);
    io.Beep();
    DrawWarning(v, 23, 8, 35, 11, 10,
                {{12, 27, "ORDENADOR SIN PLACA GRAFICA"},
                 {14, 27, "Este programa necesita una"},
                 {16, 29, "tarjeta: VGA, EGA, CGA."}});
    WaitKey(v);
    io.SetColour(7, 0);
    io.ClearScreen();
}

void InstallHandoffs(Velunis& v) {
    v.handoffs.PrintMenu = PrintMenu;
    v.handoffs.PrintResults = PrintResults;
    v.handoffs.DrawMainScreen = DrawMainScreen;
}

void RunProgram(Velunis& v, const std::string& command_tail) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    InstallHandoffs(v);
    s.DialogInk = 0;
    s.DialogPaper = 3;
    io.InstallFaultHandler(&v.faults);
    FillFieldTable(s);

    io.ClearScreen();
    ShowTitleScreen(io);
    ShowInformationScreen(io);

    io.ClearScreen();
    io.SetColour(7);
    WriteAt(io, 1, 1, "Sigues feliç un instant...", true);
    io.Pause(4);

    // Values in force until StoreProfile replaces them once a mode could be set.
    s.MaxPixelRow = 199;
    s.PlotStep = 1;
    s.XScale = 1;
    s.CellWidth = 8;
    s.CurveColourWrap = 14;
    s.MarkerColour = 12;
    s.SecondColour = 3;
    s.PromptColumn = 67;
    ReadCommandLine(s, command_tail);

    int profile = ChooseProfile(s.CommandLine);
    // Each display failure moves one entry further down, so the trial ends after four profiles at
    // most. Starting at 2 tries CGA1, then CGA2, then the no-adapter screen; VGA and EGA are not
    // tried. Other exceptions pass to the caller.
    for (;;) {
        try {
            TryProfile(v, profile);
            return;
        } catch (const ContinueAtProfile& next) {
            profile = next.profile;
        } catch (const ContinueAtNoAdapter&) {
            ShowNoAdapterScreen(v);
            return;
        }
    }
}

}  // namespace velunis
