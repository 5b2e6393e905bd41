// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

#include "app/worksheet/worksheet.h"
#include "platform/adapter.h"

namespace velunis {

// What one study showed and printed when the program ran it.
struct StudyOutcome {
    WorksheetStudy study;
    Adapter first_stop;  // the screen at the first wait after its values were typed
    Adapter end;         // the screen where it ended (the print menu, when it ended normally)
    std::string list;    // the result list of its print job with its error line (ESC/P), or ""
    std::string shown;   // what its prompt line showed at the first stop (UTF-8), trimmed
    bool ended_normally = false;
};

// The screens of one exercise: the empty axes, the graph as drawn, and
// each study, every one from a run of the whole program on the in-memory
// front-end, typed as a student would type it.
struct ExerciseOutcome {
    Adapter axes;
    Adapter graph;
    int text_rows = 0;  // TextRows and CellHeight of the profile
    int cell_height = 0;
    std::vector<StudyOutcome> studies;
};

ExerciseOutcome RunExercise(const Worksheet& sheet, const WorksheetExercise& exercise);

// The key script that types the exercise into the main form and draws it;
// without the functions when `with_functions` is false (the empty axes).
std::string FormKeys(const WorksheetExercise& exercise, bool with_functions);
// The keys that run `study` from the study menu, its values typed.
std::string StudyKeys(const WorksheetStudy& study);

}  // namespace velunis
