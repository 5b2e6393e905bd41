// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

#include "app/worksheet/exercise_runs.h"
#include "app/worksheet/worksheet.h"

namespace velunis {

// The two documents of a worksheet as ESC/P print streams, so that both
// PDF writers (cairo on the desktop, output/pdf_writer on the page) put
// them on A4 with the print-outs' margins and font. An exercise never
// straddles two sheets unless it is taller than one.
struct WorksheetDocuments {
    std::string key;    // the answer key: graphs with the study marks, the results as the program gave them
    std::string sheet;  // the student's sheet: the functions, empty axes, room for each answer
};

WorksheetDocuments MakeWorksheetDocuments(const Worksheet& sheet, const std::vector<ExerciseOutcome>& outcomes);

// Parses and runs every exercise; throws WorksheetError for a bad file.
WorksheetDocuments WorksheetDocumentsOf(std::string_view worksheet_text);

}  // namespace velunis
