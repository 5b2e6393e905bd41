// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/calculator.h"

#include <string>

#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "ui/line_editor.h"
#include "platform/text_out.h"
#include "ui/boxes.h"

namespace velunis {

namespace {

// Runs the calculator dialog: ReadFormula edits until a text compiles, RunCalculator evaluates it
// and shows the number, and ShowUndefined reports a failed evaluation. The form is kept on page 2
// because the messages shown over the dialog use page 1.
void ShowUndefined(Velunis& v) {
    Platform& io = v.io;
    io.CopyPage(0, 1);
    io.Beep();
    DrawWarning(v, 23, 9, 36, 7, 11, {{13, 26, "AQUEST CALCUL NO ESTA DEFINIT"}});
    io.Pause(0);
    io.CopyPage(1, 0);
}

// Edits until a formula compiles; false when the user leaves (Esc or an
// empty text).
bool ReadFormula(Velunis& v) {
    Platform& io = v.io;
    InputField& in = v.input;
    for (;;) {
        // The cursor block shows the character under it (after a syntax
        // error the cursor may stand inside the text).
        const auto at = static_cast<size_t>(in.InputColumn - in.InputFirstColumn);
        // With the first column at 8 and the cursor at 12, index 4 is the character shown; past
        // the end a blank stands in.
        io.SetColour(3, 0);
        io.MoveCursor(17, static_cast<int>(in.InputColumn));
        io.WriteText(at < in.InputText.size() ? in.InputText.substr(at, 1) : " ", true);
        in.CursorColours[0] = 0;
        in.CursorColours[1] = 3;
        in.CalculatorInput = 1;
        EditLine(v);
        in.CalculatorInput = 0;
        if (v.state.AbortFlag == kAbortLeft) {
            // Esc ends the dialog alone, so the abort code is cleared before the caller can see
            // it.
            v.state.AbortFlag = kAbortNone;
            return false;
        }
        if (in.InputText.empty()) return false;
        // Compiling a copy keeps the typed text intact for another edit after a syntax error.
        std::string scratch = in.InputText;
        CompileExpression(v.expr, scratch, v.state.CalcStatus);
        if (v.state.CalcStatus == kStatusOk) return true;
        ReportSyntaxError(v);
    }
}

}  // namespace

void RunCalculator(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    InputField& in = v.input;
    io.CopyPage(0, 2);
    DrawBox(v, 4, 13, 73, 9);
    io.SetColour(s.DialogInk, s.DialogPaper);
    WriteAt(io, 15, 35, "CALCULADORA");
    WriteAt(io, 19, 20, "<RETURN> Confirma          <ESC> Abandona");
    // The field's position and text must be set before ReadFormula, which computes the cursor cell
    // from them.
    in.InputRow = 17;
    in.InputFirstColumn = 8;
    in.InputColumn = 8;
    in.InputLastColumn = 74;
    in.InputText.clear();
    io.SetColour(0, 3);
    WriteAt(io, 17, 6, "? ");
    if (ReadFormula(v)) {
        s.CalcStatus = kStatusEvaluating;
        float y = 0;
        // A formula with X is evaluated with X = 1.
        EvaluateExpression(v.expr, 1.0f, y, s.CalcStatus);
        // Success shows as an unchanged status: a different value after the call means the result
        // is undefined.
        if (s.CalcStatus == kStatusEvaluating) {
            WriteAt(io, 19, 20, "          EL RESULTAT ES:");
            io.WriteNumber(y);
            // The blanks overwrite the key legend that stood on this row.
            io.WriteText(std::string(13, ' '), true);
            io.Pause(0);
        } else {
            ShowUndefined(v);
            s.CalcStatus = kStatusOk;
        }
    }
    io.CopyPage(2, 0);
    io.DiscardKeys();
}

}  // namespace velunis
