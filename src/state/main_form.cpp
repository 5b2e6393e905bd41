#include "state/main_form.h"

#include "platform/text_out.h"
#include "state/boxes.h"
#include "state/main_screen.h"

namespace velunis {

namespace {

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
    DrawBox(v, 23, 8, 35, 9);
    io.SetColour(20, v.state.DialogPaper);
    WriteAt(io, 10, 37, "STOP !!!");
    io.SetColour(v.state.DialogInk, v.state.DialogPaper);
    WriteAt(io, 12, 27, "NO HI HA PROU MEMÒRIA");
    WriteAt(io, 14, 27, "per als gràfics del programa.");
    WaitKey(v);
    io.SetColour(7, 0);
    io.ClearScreen();
}

}  // namespace

bool AllocateImageBuffers(Velunis& v) {
    ProgramState& s = v.state;
    s.CalcStatus = 50;
    try {
        if (s.KeepGraphImage == "S") {
            for (size_t i = 1; i <= 4; ++i) {
                // CGA keeps the whole screen in buffer 1; buffers 2 to 4 are empty there.
                v.io.AllocateBuffer(s.ImageBuffer[i], s.BufferUpper[i], true);
            }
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

    // The form itself comes with its own work; until then the start shows
    // the main page and ends at the next key.
    s.XLeft = -7.5f;
    s.XRight = 7.5f;
    s.YLower = -4;
    s.YUpper = 4;
    s.XUnit = 1;
    s.YUnit = 1;
    DrawMainScreen(v);
    DiscardKeys(v.io);
    v.io.AwaitKey();
    DiscardKeys(v.io);
}

}  // namespace velunis
