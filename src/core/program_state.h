// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/word_buffer.h"

namespace velunis {

constexpr int kFieldCount = 11;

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
    std::array<float, 6> LastGoodAxis{};   // XLeft, XRight, YLower, YUpper, XUnit, YUnit
    float UnitPixels = 40;
    float OriginX = 0, OriginY = 0;

    // Status word shared by the compiler, the evaluator's callers, the print
    // job and the fault handler.
    float CalcStatus = 0;
    int AbortFlag = 0;

    // Graph state.
    int GraphState = 0;
    int DrawSlot = 6;
    int GraphOnScreen = 0;
    int CurvesDrawn = 0;
    float PlotX = 0;

    // Command line.
    std::string CommandLine;
    std::string KeepGraphImage = "S";
    std::string NoGraphPrint;

    // Display profile.
    std::string ProfileName;
    int16_t ScreenMode = 0;
    float XScale = 1, YScale = 1;
    int16_t MaxPixelRow = 199, TextRows = 25, PromptColumn = 67, CellWidth = 8, CellHeight = 8;
    int16_t PlotStep = 1, CurveColourWrap = 14, MarkerColour = 12, SecondColour = 3;
    std::array<int, 6> BufferUpper{};      // capacity (upper index) of image buffers 1..5

    std::array<WordBuffer, 6> ImageBuffer; // 1..5

    int16_t DialogInk = 0, DialogPaper = 3;
};

}  // namespace velunis
