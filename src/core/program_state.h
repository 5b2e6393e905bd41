// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/word_buffer.h"

namespace velunis {

constexpr int kFieldCount = 11;
constexpr int kAxisFieldCount = 6;  // fields 1 to 6 are the axes, 7 to 11 the functions

// What CalcStatus holds besides the compiler's syntax codes 1 to 7. It is a
// float because the compiler, the evaluator's callers and the fault handler
// share it as one number.
constexpr float kStatusOk = 0;
constexpr float kStatusEvaluating = 10;  // set before an evaluation; still there after it: defined
constexpr float kStatusUndefined = 11;   // a fault made the value being computed undefined
constexpr float kStatusPrinting = 40;    // a printer fault goes to the print job's failure step
constexpr float kStatusAllocating = 50;  // an allocation fault gives up keeping the graph image

// What AbortFlag holds: how the user left an input, and then a study's exit
// code, which tells the study menu what follows.
constexpr int kAbortNone = 0;        // RETURN or C; a study that ended normally: the print menu
constexpr int kAbortLeft = 1;        // Esc in an input or M at "Continua Menú": nothing follows
constexpr int kAbortShownError = 2;  // a message on the prompt line: a key is awaited
constexpr int kAbortNoValue = 3;     // the last point had no value or was off the screen

// The state that lives for the whole run and that every part of the program
// shares: field texts, axis parameters, the status word, the graph state,
// the command-line switches, the display profile and the image buffers.
// Tables indexed by field or buffer number are 1-based (entry 0 unused).
struct ProgramState {
    // Main-form fields (CP437 texts) and the field table.
    std::array<std::string, kFieldCount + 1> FieldText;
    std::array<std::string, kFieldCount + 1> PreviousText;
    std::array<int16_t, kFieldCount + 1> FieldRow{};
    std::array<int16_t, kFieldCount + 1> FieldFirstColumn{};
    std::array<int16_t, kFieldCount + 1> FieldLastColumn{};

    // Axis parameters; zero until the main form initialises them.
    float XLeft = 0, XRight = 0, XUnit = 0, YLower = 0, YUpper = 0, YUnit = 0;
    std::array<float, 6> LastGoodAxis{};  // XLeft, XRight, YLower, YUpper, XUnit, YUnit
    float UnitPixels = 40;
    float OriginX = 0, OriginY = 0;

    // Status word shared by the compiler, the evaluator's callers, the print
    // job and the fault handler.
    float CalcStatus = kStatusOk;
    int AbortFlag = kAbortNone;

    // Graph state.
    int GraphState = 0;
    int DrawSlot = 6;
    int GraphOnScreen = 0;
    int CurvesDrawn = 0;
    float PlotX = 0;

    // Command line.
    std::string CommandLine;
    bool KeepGraphImage = true;  // "S" in the state dump: the graph image is kept, not redrawn
    bool NoGraphPrint = false;   // "N" in the state dump: the print menu offers no copy of the graph

    // Display profile.
    std::string ProfileName;
    int16_t ScreenMode = 0;
    float XScale = 1, YScale = 1;
    int16_t MaxPixelRow = 199, TextRows = 25, PromptColumn = 67, CellWidth = 8, CellHeight = 8;
    int16_t PlotStep = 1, CurveColourWrap = 14, MarkerColour = 12, SecondColour = 3;
    std::array<int, 6> BufferUpper{};  // capacity (upper index) of image buffers 1..5

    std::array<WordBuffer, 6> ImageBuffer;  // 1..5

    int16_t DialogInk = 0, DialogPaper = 3;
};

}  // namespace velunis
