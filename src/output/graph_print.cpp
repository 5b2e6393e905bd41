// SPDX-License-Identifier: GPL-2.0-or-later
#include "output/graph_print.h"

#include <string>

#include "platform/text_out.h"
#include "plot/graph_image.h"
#include "ui/boxes.h"

namespace velunis {

namespace {
// Finishes a graph print. In a ScreenMode below 3 it saves the graph's pixels, draws the
// confirmation box on the main screen, and after a yes prints the axis units as text, puts the
// pixels back and copies the screen to the printer. In the other modes it only ends the print job
// and shows a message. A refusal and PrinterFailure both go back to the graph by EnterGraphMode
// followed by RestoreGraphImage.
constexpr int kGraphCopyUpper = 8500;
}

void ConfirmGraphPrint(Velunis& v) {
    Platform& io = v.io;
    DrawBox(v, 5, 7, 70, 11);
    io.SetColour(20, 3);
    WriteAt(io, 9, 28, "IMPRESSIO DE LA GRAFICA !!!");
    io.SetColour(0, 3);
    WriteAt(io, 11, 8, "Copia de pantalla en paper. Aquest procés NO pot ser interromput.");
    WriteAt(io, 12, 10, "Si desitja  continuar asseguri's que està instal.lat GRAPHICS.");
    ShowYesNoButtons(v);
}

void PrintGraph(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    // A PDF takes the VGA and EGA screens at their own resolution; the
    // printer's copy stays the CGA one.
    const bool wide = s.ScreenMode >= 3;
    if (wide && !io.PrintsOnlyToPdf()) {
        // The job has sent its last byte: its PDF is made before the wait. A
        // PDF that cannot be written is a printer that fails.
        if (!io.PrintJobEnded()) {
            PrinterFailure(v);
            return;
        }
        io.MoveCursor(s.TextRows - 1, 1);
        io.WriteText(std::string(38, ' '));
        WriteAt(io, s.TextRows, 1, "Opció imprimir pantalla només mode CGA");
        WaitKey(v);
        return;
    }
    // The wide screens' copy is held beside the four buffers that keep their graph.
    WordBuffer wide_copy;
    WordBuffer& copy = wide ? wide_copy : s.ImageBuffer[2];
    const int right = s.ScreenMode == 1 ? 319 : 639;
    const int bottom = wide ? s.MaxPixelRow : 199;
    io.AllocateBuffer(copy, wide ? static_cast<int>(io.RectWords(right + 1, bottom + 1)) - 1 : kGraphCopyUpper, false);
    io.SaveRect(0, 0, right, bottom, copy);
    v.handoffs.DrawMainScreen(v);
    ConfirmGraphPrint(v);
    if (!ReadYesNo(v)) {
        EnterGraphMode(v);
        RestoreGraphImage(v);
        return;
    }
    io.PrinterWrite("", Ending::Newline);
    io.PrinterWrite("", Ending::Newline);
    io.PrinterWrite(Cp437("Valor Unitat eix X:"));
    io.PrinterWrite(s.XUnit, Ending::Zone);
    io.PrinterWrite(Cp437("   Valor Unitat eix Y:"));
    io.PrinterWrite(s.YUnit, Ending::Newline);
    io.PrinterWrite("", Ending::Newline);
    io.PrinterWrite("", Ending::Newline);
    EnterGraphMode(v);
    io.RestoreRect(0, 0, copy, false);
    io.PrintScreen();
}

void PrinterFailure(Velunis& v) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    s.CalcStatus = kStatusOk;
    v.handoffs.DrawMainScreen(v);
    DrawWarning(v, 25, 9, 32, 7, 11, {{13, 28, "LA IMPRESSORA NO FUNCIONA"}});
    io.Beep();
    WaitKey(v);
    EnterGraphMode(v);
    RestoreGraphImage(v);
}

}  // namespace velunis
