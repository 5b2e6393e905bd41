// SPDX-License-Identifier: GPL-2.0-or-later
// A 30-exercise worksheet: the time to parse it, run every study of every
// exercise and lay out both documents, and to make the two PDFs (cairo).
// Prints figures; never part of the test suite.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/worksheet/worksheet_documents.h"
#include "app/worksheet/worksheet_parser.h"
#include "output/pdf/escp_pdf.h"

namespace {

// Thirty exercises cycling through the kinds of the shipped examples.
std::string ThirtyExercises() {
    // Each entry is the body that goes under an "exercici:" line and ends with a newline, so the
    // next header starts on a line of its own.
    const char* kinds[] = {
        "F = X^3-3*X\nX = -3 3\nestudis: arrels, màxims, mínims, inflexió, creixement, decreixement\nintegral: -1 "
        "1\nderivada: 2\n",
        "F = X^2-2\nG = SIN(X)\nestudis: talls, àrea -1 1\n",
        "F = 1/X\nestudis: discontinuïtats, antiimatge 2, imatge 0.5\n",
        "F = X^2/4\nestudis: funció derivada, concavitat, longitud 0 2\n",
        "F = SIN(X)\nestudis: funció integral 0, segona derivada\n",
    };
    std::string text = "títol: Trenta exercicis\n";
    // The 5 is the number of entries in kinds: i = 7 writes "exercici: 8" followed by kinds[2],
    // and each kind appears six times in the thirty.
    for (int i = 0; i < 30; ++i) text += "exercici: " + std::to_string(i + 1) + "\n" + kinds[i % 5];
    return text;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
    using namespace velunis;
    using Clock = std::chrono::steady_clock;
    const std::string text = ThirtyExercises();
    std::vector<double> runs;
    std::vector<double> pdfs;
    size_t pages_bytes = 0;
    // Five rounds give a middle sample at index 2; a different count needs the indexes in the
    // final print changed with it.
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        const WorksheetDocuments d = WorksheetDocumentsOf(text);
        const auto ran = Clock::now();
        std::string key;
        std::string sheet;
        std::string error;
        // The views point into d, which therefore has to live until both render calls are done;
        // each call gets a list of one job.
        const std::string_view k = d.key;
        const std::string_view s = d.sheet;
        RenderEscPJobsToPdfBytes({&k, 1}, PdfInfo{"bench", 0}, key, error);
        RenderEscPJobsToPdfBytes({&s, 1}, PdfInfo{"bench", 0}, sheet, error);
        const auto done = Clock::now();
        runs.push_back(Seconds(ran - start));
        pdfs.push_back(Seconds(done - ran));
        // Overwritten in each round, so the size printed is that of the last one.
        pages_bytes = key.size() + sheet.size();
    }
    size_t studies = 0;
    // Parsed again only to count the studies, outside the timed rounds.
    for (const WorksheetExercise& e : ParseWorksheet(text).exercises) studies += e.studies.size();
    // Sorting puts the median at index 2. The two lists are sorted apart, so runs[2] and pdfs[2]
    // may come from different rounds.
    std::sort(runs.begin(), runs.end());
    std::sort(pdfs.begin(), pdfs.end());
    std::printf(
        "30-exercise worksheet (%zu studies, each a run of the program), median of 5: runs and layout %.3f s, both "
        "PDFs %.3f s, in all %.3f s"
        " (%zu bytes of PDF)\n",
        studies, runs[2], pdfs[2], runs[2] + pdfs[2], pages_bytes);
    return 0;
}
