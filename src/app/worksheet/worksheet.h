// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

namespace velunis {

// One study of an exercise as the student would ask for it: the key of the
// options box (or T, R on the menu line for two functions) and the values
// typed at its prompts, as typed.
struct WorksheetStudy {
    char key = 0;
    bool two_functions = false;  // T or R on the menu line, not the options box
    std::string name;            // the label of the options box, for the sheets
    std::string keyword;         // its short name
    std::vector<std::string> values;
    int line = 0;  // where it was written, for the messages
    int column = 0;
};

struct WorksheetExercise {
    std::string title;
    int line = 0;
    std::vector<std::string> functions;  // F to J, "" for an empty field
    // The axis texts typed into the form's fields (empty: the field left as
    // it is), and the numbers the form ends with.
    std::string x_left, x_right, y_lower, y_upper;
    float XLeft = -7.5f, XRight = 7.5f, XUnit = 1, YLower = -4, YUpper = 4, YUnit = 1;
    std::vector<WorksheetStudy> studies;
    int FunctionCount() const;
};

struct Worksheet {
    std::string title;
    std::string profile = "VGA";  // VGA, EGA, CGA1 or CGA2
    std::string tail;             // the command tail that chooses it
    std::vector<WorksheetExercise> exercises;
};

}  // namespace velunis
