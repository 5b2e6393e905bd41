// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/main_form.h"

#include <algorithm>
#include <string>

#include "ui/calculator.h"
#include "expr/compiler.h"
#include "platform/text_out.h"
#include "plot/curve_drawing.h"
#include "plot/graph_image.h"
#include "ui/help_pages.h"
#include "study/study_menu.h"
#include "plot/axis_fields.h"
#include "plot/axis_validation.h"
#include "ui/boxes.h"
#include "app/main_screen.h"

namespace velunis {

namespace {

// What the form keeps while it runs.
struct MainForm {
    // Fields 1 to 6 hold the axis values and 7 to 11 the functions; each new form cycle starts on
    // the first function.
    int CurrentField = 7;
    // Counted from 1 within the field and kept between 1 and FieldWidth.
    int CursorPos = 1;
    int FieldStart = 25;
    int FieldEnd = 74;
    // Both end columns belong to the field: 74 - 25 + 1 = 50. TakeField replaces these starting
    // values before the first key is read.
    int FieldWidth = 50;
    Key KeyText;
};

// Stay keeps FormCycle reading keys. Redraw ends the cycle, and RunMainForm starts another with a
// new MainForm, so the cursor goes back to field 7. EndProgram stops both loops.
enum class Outcome { Stay, Redraw, EndProgram };

std::string& CurrentText(Velunis& v, const MainForm& f) {
    return v.state.FieldText[static_cast<size_t>(f.CurrentField)];
}
int CurrentRow(const Velunis& v, const MainForm& f) { return v.state.FieldRow[static_cast<size_t>(f.CurrentField)]; }

// Has to run after each change of CurrentField and before PaintCursor, which works out its screen
// column from FieldStart.
void TakeField(const Velunis& v, MainForm& f) {
    f.FieldStart = v.state.FieldFirstColumn[static_cast<size_t>(f.CurrentField)];
    f.FieldEnd = v.state.FieldLastColumn[static_cast<size_t>(f.CurrentField)];
    f.FieldWidth = f.FieldEnd - f.FieldStart + 1;
}

// The form's cursor is a cell shown in 7 on 0; every other cell is 0 on 7.
void PaintCursor(Velunis& v, const MainForm& f, bool shown) {
    const int row = CurrentRow(v, f);
    const int col = f.FieldStart + f.CursorPos - 1;
    // The character is read back from the screen and written again in swapped colours, so the
    // cursor also works on blank cells past the end of the text.
    const int ch = v.io.ReadScreenChar(row, col);
    v.io.SetColour(shown ? 7 : 0, shown ? 0 : 7);
    v.io.MoveCursor(row, col);
    v.io.WriteText(std::string(1, static_cast<char>(ch)));
}

void WriteField(Velunis& v, const MainForm& f, const std::string& text) {
    v.io.SetColour(0, 7);
    v.io.MoveCursor(CurrentRow(v, f), f.FieldStart);
    v.io.WriteText(text);
}

void TypeCharacter(Velunis& v, MainForm& f, char c) {
    const bool axis_character = (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ',';
    if (f.CurrentField <= kAxisFieldCount && !axis_character) {
        v.io.Beep();
        return;
    }
    const int p = f.CursorPos;
    const int w = f.FieldWidth;
    std::string& text = CurrentText(v, f);
    text = Left(text, p - 1) + c + Mid(text, p, w - p);
    WriteField(v, f, text);
    if (p < w) f.CursorPos = p + 1;
}

void DeleteAtCursor(Velunis& v, MainForm& f) {
    const int p = f.CursorPos;
    std::string& text = CurrentText(v, f);
    // Removes the character under the cursor: "ABC" with p = 2 becomes "AC". The blank written
    // after the text wipes the cell that the last character left.
    text = Left(text, p - 1) + Mid(text, p + 1, f.FieldWidth - p);
    WriteField(v, f, text + " ");
}

void DeleteBeforeCursor(Velunis& v, MainForm& f) {
    const int p = f.CursorPos;
    std::string& text = CurrentText(v, f);
    // Removes the character to the left: "ABC" with p = 3 becomes "AC" and the cursor moves to 2.
    // It needs p > 1, which Dispatch checks; at 1 the count for Left would be negative.
    text = Left(text, p - 2) + Mid(text, p, f.FieldWidth - p + 1);
    WriteField(v, f, text + " ");
    f.CursorPos = p - 1;
}

// The check made when the user leaves a field: a text that does not
// compile blocks the movement or the drawing.
bool FieldPasses(Velunis& v, const MainForm& f) {
    std::string scratch = CurrentText(v, f);
    if (scratch.empty()) return true;
    // An axis field is read as a number, which may have a decimal comma;
    // a formula field keeps refusing the comma.
    if (f.CurrentField <= kAxisFieldCount) std::replace(scratch.begin(), scratch.end(), ',', '.');
    CompileExpression(v.expr, scratch, v.state.CalcStatus);
    if (v.state.CalcStatus == kStatusOk) return true;
    ReportSyntaxError(v);
    return false;
}

void Initialise(Velunis& v) {
    ProgramState& s = v.state;
    for (size_t i = 1; i <= kFieldCount; ++i) {
        s.FieldText[i].clear();
        s.PreviousText[i].clear();
    }
    s.GraphState = 0;
    s.XLeft = -7.5f;
    s.XRight = 7.5f;
    s.YLower = -4;
    s.YUpper = 4;
    s.XUnit = 1;
    s.YUnit = 1;
    s.UnitPixels = 40;
    v.input.CalculatorInput = 0;
    FormatAxisFields(s);
    for (size_t i = 1; i <= kAxisFieldCount; ++i) s.PreviousText[i] = s.FieldText[i];
}

Outcome Continue(Velunis& v) {
    ProgramState& s = v.state;
    s.FieldText = s.PreviousText;
    ParseAxisFields(s);
    if (s.GraphState == 0) return Outcome::Redraw;
    EnterGraphMode(v);
    RestoreGraphImage(v);
    if (s.GraphState == 1) {
        std::string scratch = s.FieldText[static_cast<size_t>(s.DrawSlot)];
        v.io.MoveCursor(1, 1);
        v.io.WriteText(scratch);
        CompileExpression(v.expr, scratch, s.CalcStatus);
        s.CalcStatus = kStatusEvaluating;
        if (ResumeDrawing(v)) StudyMenu(v);
    } else {
        s.GraphOnScreen = 1;
        StudyMenu(v);
    }
    return Outcome::Redraw;
}

Outcome Draw(Velunis& v, const MainForm& f) {
    // Only the field under the cursor is compiled here. A failure keeps the form as it is, while a
    // DrawGraph that returns false skips the study menu but still redraws the form.
    if (!FieldPasses(v, f)) return Outcome::Stay;
    if (DrawGraph(v)) StudyMenu(v);
    return Outcome::Redraw;
}

Outcome Reinitialise(Velunis& v) {
    if (!AskToConfirm(v, " Està segur de voler", 11, 31, "inicialitzar el programa?", 12, 29)) return Outcome::Stay;
    Initialise(v);
    return Outcome::Redraw;
}

Outcome Leave(Velunis& v) {
    if (!AskToConfirm(v, "Està segur de voler deixar", 11, 27, "el programa?", 12, 35)) return Outcome::Stay;
    Platform& io = v.io;
    io.SetColour(7, 0);
    io.ClearScreen();
    WriteAt(io, 25, 45, "...aquest instant és la teva vida.");
    io.Pause(4);
    // Keys pressed during the pause are dropped before the program ends.
    io.DiscardKeys();
    io.ClearScreen();
    return Outcome::EndProgram;
}

void ShellWindow(Velunis& v) {
    Platform& io = v.io;
    // The form is saved on page 2 and copied back after the shell, so the caller can answer Stay
    // without redrawing it.
    io.CopyPage(0, 2);
    io.SetColour(7, 0);
    io.ClearScreen();
    Write(io, "VELUNIS un programa per estudiar funcions.", true);
    Write(io, "", true);
    Write(io, "        Finestra per accedir al DOS. Per tornar EXIT i <RETURN>", true);
    Write(io, "", true);
    Write(io, "", true);
    io.RunShell();
    io.CopyPage(2, 0);
}

void Help(Velunis& v, const MainForm& f) {
    float page = f.CurrentField > 6 ? 1.0f : 3.0f;
    ShowHelp(v, page);
}

Outcome Dispatch(Velunis& v, MainForm& f) {
    const Key& key = f.KeyText;
    const int plain = PlainCode(key);
    if (plain >= 31 && plain <= 127) {
        if (key != " ") TypeCharacter(v, f, key[0]);
        return Outcome::Stay;
    }
    if (IsExtended(key)) {
        switch (static_cast<Scan>(ScanCode(key))) {
            case Scan::Down:
                if (FieldPasses(v, f)) {
                    f.CurrentField = f.CurrentField == 11 ? 1 : f.CurrentField + 1;
                    f.CursorPos = 1;
                }
                return Outcome::Stay;
            case Scan::Up:
                if (FieldPasses(v, f)) {
                    f.CurrentField = f.CurrentField == 1 ? 11 : f.CurrentField - 1;
                    f.CursorPos = 1;
                }
                return Outcome::Stay;
            case Scan::Right:
                if (f.CursorPos <= static_cast<int>(CurrentText(v, f).size()) && f.CursorPos < f.FieldWidth)
                    ++f.CursorPos;
                return Outcome::Stay;
            case Scan::Left:
                if (f.CursorPos > 1) --f.CursorPos;
                return Outcome::Stay;
            case Scan::Del: DeleteAtCursor(v, f); return Outcome::Stay;
            case Scan::F1: Help(v, f); return Outcome::Stay;
            case Scan::F10: ShellWindow(v); return Outcome::Stay;
            case Scan::F4: return Reinitialise(v);
            case Scan::F5: RunCalculator(v); return Outcome::Stay;
            case Scan::F9: return Leave(v);
            default: return Outcome::Stay;
        }
    }
    switch (static_cast<Control>(plain)) {
        case Control::Backspace:
            if (f.CursorPos > 1) DeleteBeforeCursor(v, f);
            return Outcome::Stay;
        case Control::Esc:
        case Control::CtrlC: return Continue(v);
        case Control::CtrlA: Help(v, f); return Outcome::Stay;
        case Control::Tab: return Reinitialise(v);
        case Control::CtrlL: RunCalculator(v); return Outcome::Stay;
        case Control::Enter:
        case Control::CtrlD: return Draw(v, f);
        case Control::CtrlS: return Leave(v);
        default: return Outcome::Stay;
    }
}

// One form cycle: the page drawn afresh with the cursor on F, then keys
// until the form is left for the graph or the program ends.
Outcome FormCycle(Velunis& v) {
    MainForm f;
    DrawMainScreen(v);
    TakeField(v, f);
    v.io.DiscardKeys();
    for (;;) {
        f.KeyText = v.io.AwaitKeyUpper();
        v.state.CalcStatus = kStatusOk;
        PaintCursor(v, f, false);
        // Up and Down are told by their last character, so the letters H and
        // P validate the axes too. Ctrl+D draws as Enter does, so it checks
        // them as well.
        const Key& key = f.KeyText;
        if (f.CurrentField <= 6 && (Is(key, Control::Enter) || Is(key, Control::CtrlD) || LastCodeIs(key, Scan::Up) ||
                                    LastCodeIs(key, Scan::Down))) {
            ValidateAxisFields(v);
        }
        const Outcome outcome = Dispatch(v, f);
        if (v.handoffs.KeepForm != nullptr) v.handoffs.KeepForm(v.state);
        if (outcome != Outcome::Stay) return outcome;
        TakeField(v, f);
        PaintCursor(v, f, true);
    }
}

void AllocateBuffer5(Velunis& v) {
    ProgramState& s = v.state;
    v.io.AllocateBuffer(s.ImageBuffer[5], s.BufferUpper[5], false);
}

// The end of the program when not even the work buffer fits: the fault
// rules would send the start back to the same allocation for ever.
void ShowNoMemoryScreen(Velunis& v) {
    Platform& io = v.io;
    DrawMainScreen(v);
    io.Beep();
    DrawWarning(v, 23, 8, 35, 9, 10, {{12, 27, "NO HI HA PROU MEMÒRIA"}, {14, 27, "per als gràfics del programa."}});
    WaitKey(v);
    io.SetColour(7, 0);
    io.ClearScreen();
}

// The texts a front-end kept from the last visit, taken as if typed: each
// axis field checked in turn, as leaving it would, and Esc before any
// drawing brings them back rather than the defaults.
void RestoreKeptForm(Velunis& v) {
    ProgramState& s = v.state;
    if (v.handoffs.RestoreForm == nullptr) return;
    const auto defaults = s.FieldText;
    if (!v.handoffs.RestoreForm(s)) return;
    const auto kept = s.FieldText;
    s.FieldText = defaults;
    for (size_t i = 1; i <= kAxisFieldCount; ++i) {
        s.FieldText[i] = kept[i];
        ValidateAxisFields(v);
    }
    for (size_t i = kAxisFieldCount + 1; i <= kFieldCount; ++i) s.FieldText[i] = kept[i];
    s.PreviousText = s.FieldText;
}

}  // namespace

bool AllocateImageBuffers(Velunis& v) {
    ProgramState& s = v.state;
    s.CalcStatus = kStatusAllocating;
    try {
        if (s.KeepGraphImage) {
            // CGA keeps the whole screen in buffer 1; its buffers 2 to 4 hold one word.
            for (size_t i = 1; i <= 4; ++i) v.io.AllocateBuffer(s.ImageBuffer[i], s.BufferUpper[i], true);
        }
        AllocateBuffer5(v);
    } catch (const ContinueAtBuffer5&) {
        try {
            AllocateBuffer5(v);
        } catch (const ContinueAtBuffer5&) {
            return false;
        }
    }
    return s.ImageBuffer[5].Allocated();
}

void RunMainForm(Velunis& v) {
    ProgramState& s = v.state;
    s.ProfileName.clear();
    if (!AllocateImageBuffers(v)) {
        ShowNoMemoryScreen(v);
        return;
    }
    if (s.CommandLine.find('R') != std::string::npos) s.PlotStep = static_cast<int16_t>(s.PlotStep * 2);
    Initialise(v);
    RestoreKeptForm(v);
    while (FormCycle(v) != Outcome::EndProgram) {
    }
}

}  // namespace velunis
