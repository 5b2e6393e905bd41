// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "platform/word_buffer.h"

namespace velunis {

// The shared input-field record edited by EditLine: the calculator and every
// value prompt of the studies fill it before editing. Positions are text
// rows and columns counted from 1.
struct InputField {
    float InputRow = 0;
    float InputFirstColumn = 0;
    float InputColumn = 0;
    float InputLastColumn = 0;
    std::string InputText;            // CP437
    float CursorColours[2] = {0, 3};  // ink, paper; swapped at every toggle
    int CalculatorInput = 0;          // 1 while the calculator edits: text-cell cursor
    WordBuffer CursorBuffer;          // the graphics cursor's own 101 words
};

}  // namespace velunis
