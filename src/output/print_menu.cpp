// SPDX-License-Identifier: GPL-2.0-or-later
#include "output/print_menu.h"

#include <string>

#include "core/study_options.h"
#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "output/graph_print.h"
#include "platform/escp_codes.h"
#include "platform/text_out.h"
#include "ui/boxes.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// Runs the print menu and sends a finished study to the printer as text and control codes,
// followed by the graph. PrintMenu waits for a key and hands over to PrintResults, which wraps
// PrintJob and turns a thrown failure or a failed end of job into the failure box. PrintJob takes
// its list from ChooseList, or else the text on the prompt line. The results are read from the
// study, the samples and the screen as they stand, so printing must come before another study
// replaces them.
void Line(Platform& io, std::string_view utf8 = {}) { io.PrinterWrite(Cp437(utf8), Ending::Newline); }

// "x = " and the result's x, then on the same line "y = " and its y after a TAB.
void XLine(Velunis& v, size_t index) {
    Platform& io = v.io;
    io.PrinterWrite(Cp437("x = "));
    io.PrinterWrite(v.study.ResultX[index], Ending::Newline);
}

void XYLine(Velunis& v, size_t index) {
    Platform& io = v.io;
    io.PrinterWrite(Cp437("x = "));
    io.PrinterWrite(v.study.ResultX[index]);
    io.PrinterWrite(std::string(1, escp::kTab) + Cp437("y = "));
    io.PrinterWrite(v.study.ResultY[index], Ending::Newline);
}

// One line per point the discontinuity study found, as it found it.
void DiscontinuityLine(Velunis& v, int k) {
    Platform& io = v.io;
    // Results are stored by offset from the first column, so column kFirstPlotColumn + 6 reads
    // entry 6 of the arrays.
    const size_t index = static_cast<size_t>(k - kFirstPlotColumn);
    const char kind = v.study.Discontinuity[index];
    if (kind == 0) return;
    io.PrinterWrite(Cp437("x = "));
    io.PrinterWrite(v.study.ResultX[index]);
    const std::string tab(1, escp::kTab);
    switch (kind) {
        case 'L':
            io.PrinterWrite(tab + Cp437("lim = "));
            io.PrinterWrite(v.study.ResultY[index], Ending::Newline);
            break;
        // Here ResultY holds the right-hand limit and ResultLeft the left-hand one; for 'L'
        // ResultY is the single limit.
        case 'S':
            io.PrinterWrite(tab + Cp437("no té límit: lim- ="));
            io.PrinterWrite(v.study.ResultLeft[index]);
            io.PrinterWrite(Cp437("lim+ ="));
            io.PrinterWrite(v.study.ResultY[index], Ending::Newline);
            break;
        case 'O': io.PrinterWrite(tab + Cp437("no té límit (oscil·la)"), Ending::Newline); break;
        default: io.PrinterWrite(tab + Cp437("lim = ±∞"), Ending::Newline); break;
    }
}

// The list of the study just finished: its option's, or the intersections'.
bool ChooseList(const Velunis& v, ResultList& list) {
    // The option's own list wins over the intersections, and `list` stays as the caller made it
    // when the answer is false.
    const StudyOption* option = StudyOptionOfKey(v.study.ChosenOption);
    if (option != nullptr && option->list.heading != nullptr) {
        list = option->list;
        return true;
    }
    if (v.state.CurvesDrawn == 2 && v.study.MenuKey == "T") {
        list = {"Punts de tall:", 'C', true};
        return true;
    }
    return false;
}

void PrintList(Velunis& v, const ResultList& list) {
    Platform& io = v.io;
    const int step = v.state.PlotStep;
    const int slot = StudySlot(v);
    ClearTitleAndPromptLines(v);
    // With 'G' the heading and AntiImageY share one double-width line, so the newline waits until
    // the value is out.
    if (list.mark == 'G') {
        io.PrinterWrite(std::string(1, escp::kShiftOut) + Cp437(list.heading));
        io.PrinterWrite(v.study.AntiImageY, Ending::Newline);
    } else {
        io.PrinterWrite(std::string(1, escp::kShiftOut) + Cp437(list.heading), Ending::Newline);
    }
    Line(io);
    // One step is left out at each end: with a step of 2 the entries looked at are 2, 4, 6 and so
    // on. The step must be positive for the loop to advance.
    for (int k = kFirstPlotColumn + step; k <= kLastPlotColumn - step; k += step) {
        const size_t index = static_cast<size_t>(k - kFirstPlotColumn);
        // Mark 0 goes by the discontinuity codes; any other mark picks the columns whose sample
        // carries it.
        if (list.mark == 0) {
            DiscontinuityLine(v, k);
        } else if (v.samples.SampleMark(slot, k) == list.mark) {
            if (list.with_y) {
                XYLine(v, index);
            } else {
                XLine(v, index);
            }
        }
    }
    PrintErrorBounds(v);
}

// The result a study without a list leaves on the prompt line, as the
// screen shows it (the print menu's own words start at the prompt column).
void PrintPromptLine(Velunis& v) {
    const ProgramState& s = v.state;
    std::string text;
    for (int col = 1; col < s.PromptColumn; ++col) {
        const int ch = v.io.ReadScreenChar(s.TextRows, col);
        // Codes below a space, negative ones included, become spaces, so that later characters
        // keep their columns and no such control code reaches the printer.
        text += ch >= ' ' ? static_cast<char>(ch) : ' ';
    }
    // On a blank line find_last_not_of gives npos, and adding 1 wraps to 0, so the whole text goes
    // and nothing is printed. Leading spaces stay.
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) v.io.PrinterWrite(text, Ending::Newline);
}

void PrintJob(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    Line(io);
    Line(io);
    // The brace form keeps the closing NUL, which ends the list of stops at 15 and 35; the TABs in
    // the result lines rely on them.
    io.PrinterWrite(std::string{escp::kEsc, escp::kTabStops, 15, 35, '\0'});
    io.PrinterWrite(std::string{escp::kEsc, escp::kDoubleStrike}, Ending::Newline);
    io.PrinterWrite(std::string{escp::kEsc, escp::kEmphasized}, Ending::Newline);
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const std::string& text = s.FieldText[static_cast<size_t>(slot)];
        if (!text.empty()) io.PrinterWrite(std::string(1, escp::kShiftOut) + text, Ending::Newline);
    }
    Line(io);
    Line(io);
    ResultList list{};
    const StudyOption* option = StudyOptionOfKey(v.study.ChosenOption);
    if (ChooseList(v, list)) {
        PrintList(v, list);
    } else if (option != nullptr && option->list.prompt_line) {
        // This reads the result off the screen, so nothing may clear the prompt line before it;
        // PrintList does, but only on the other branch.
        PrintPromptLine(v);
    }
    Line(io);
    Line(io);
    if (!s.NoGraphPrint) PrintGraph(v);
}

}  // namespace

void ClearTitleAndPromptLines(Velunis& v) {
    v.io.MoveCursor(1, 1);
    v.io.WriteText(std::string(40, ' '));
    ClearPromptLine(v);
}

void PrintErrorBounds(Velunis& v) {
    Platform& io = v.io;
    Line(io);
    Line(io);
    io.PrinterWrite(Cp437("Error: δx = ±"));
    io.PrinterWrite(v.study.ErrorDX);
    io.PrinterWrite(Cp437("     δy = ±"));
    // No newline follows, so in a print job the next empty Line ends this line rather than leaving
    // a gap.
    io.PrinterWrite(BoundForDisplay(v.study.ErrorDY));
}

void PrintResults(Velunis& v) {
    v.state.CalcStatus = kStatusPrinting;
    try {
        PrintJob(v);
    } catch (const ContinueAtPrinterFailure&) {
        PrinterFailure(v);
        // The job is ended after a failure too, but its answer is dropped, so this path shows the
        // box just once.
        v.io.PrintJobEnded();
        return;
    }
    v.state.CalcStatus = kStatusOk;
    // A PDF that cannot be written is a printer that fails.
    if (!v.io.PrintJobEnded()) PrinterFailure(v);
}

void PrintMenu(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    if (v.study.ListReady == 1) {
        io.MoveCursor(s.TextRows, 1);
        io.WriteText(std::string(1, '\x7f') + Cp437("x= ±"));
        io.WriteNumber(v.study.ErrorDX);
        io.WriteText(std::string(1, '\x7f') + Cp437("y= ±"));
        io.WriteNumber(BoundForDisplay(v.study.ErrorDY));
    }
    WriteAt(io, s.TextRows, s.PromptColumn, ":Menú Imprimir");
    for (;;) {
        const Key key = io.AwaitKeyUpper();
        if (key == "M" || Is(key, Control::Esc)) break;
        if (key == "I") {
            io.MoveCursor(s.TextRows, s.PromptColumn);
            // Fourteen blanks cover the fourteen characters of ":Menú Imprimir" and leave the
            // error bounds to its left alone.
            io.WriteText(std::string(14, ' '));
            PrintResults(v);
            break;
        }
    }
    // Each way out of the loop comes here, after printing as well as after M or Esc.
    s.AbortFlag = kAbortLeft;
    io.MoveCursor(s.TextRows, s.PromptColumn);
    io.WriteText(std::string(14, ' '));
}

}  // namespace velunis
