// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adapter.h"
#include "platform/fault_handler.h"
#include "platform/frontend.h"
#include "platform/printer.h"
#include "platform/word_buffer.h"

namespace velunis {

// How a WriteNumber or PrinterWrite ends.
enum class Ending { None, Newline, Zone };

constexpr int kPrintZoneWidth = 14;
constexpr size_t kKeyBufferSize = 15;  // keys the keyboard buffer holds

struct PlatformOptions {
    AdapterKind adapter = AdapterKind::Vga;
    bool low_memory = false;   // the graph image buffers cannot be allocated
    std::string printer_path;  // "" keeps printer bytes in memory
};

class Platform;

// Text whose writing may wait until the screen can be seen: a drawing loop
// rewrites the prompt line at every column, and only what it holds when
// somebody looks matters. The owner keeps what to write; Platform writes it
// before any call that reads or changes the screen, or a pixel of its row,
// and before the front-end looks.
class DeferredText {
public:
    virtual void Write(Platform& io) = 0;

protected:
    ~DeferredText() = default;
};

// The PC services the program relies on: screen, keyboard, pause, beep,
// shell, printer and memory for rectangle buffers. Rows and columns count
// from 1. An operation that fails raises a fault through the installed
// handler and then has no effect.
class Platform {
public:
    Platform(Frontend& frontend, PlatformOptions options);

    void InstallFaultHandler(FaultHandler* handler) { faults_ = handler; }
    FaultHandler& Faults();
    Adapter& Screen() {
        Settle();
        BeforeDrawing(0, screen_.Height() - 1);
        return screen_;
    }
    // The screen as it is, for a reader outside the running program: text is
    // put off only inside a drawing loop, which writes it before it returns.
    const Adapter& Screen() const { return screen_; }
    Printer& PrinterPort() { return printer_; }
    const PlatformOptions& Options() const { return options_; }
    // Whether the front-end may show the screen at a poll or a paced step.
    bool LooksAtScreen() const { return looks_at_screen_; }

    // Screen.
    void SetScreenMode(int16_t mode);
    void ClearScreen();
    void MoveCursor(std::optional<int> row, std::optional<int> col);
    void SetColour(std::optional<int> fg, std::optional<int> bg = std::nullopt);
    void WriteText(std::string_view cp437, bool newline = false);
    void WriteNumber(float x, Ending ending = Ending::None);
    int ReadScreenChar(int row, int col);
    int CursorColumn() {
        Settle();
        return screen_.cursor_col + 1;
    }
    // Straight to the adapter unless the line reaches the text put off or
    // the rectangle kept (as every column of a curve's sweep draws one).
    void DrawLine(int x1, int y1, int x2, int y2, int colour) {
        if ((deferred_ != nullptr && ReachesDeferred(std::min(y1, y2), std::max(y1, y2))) || kept_.rows_left > 0) {
            DrawLineNearKeptOrDeferred(x1, y1, x2, y2, colour);
            return;
        }
        AdapterLine(screen_, x1, y1, x2, y2, colour);
    }
    // Inline where it is called: the drawing loop writes one a column.
    [[gnu::always_inline]] void PlotPoint(int x, int y, int colour) {
        if (deferred_ != nullptr && ReachesDeferred(y, y)) WriteDeferred();
        BeforeDrawing(y, y);
        AdapterPoint(screen_, x, y, colour);
    }
    void SaveRect(int x1, int y1, int x2, int y2, WordBuffer& buffer);
    void RestoreRect(int x, int y, const WordBuffer& buffer, bool inverted);
    // The same pair for a rectangle put back soon, as a study's sweep does at
    // every column: KeepRect checks and faults as SaveRect, but copies a row
    // of the rectangle only when something is first drawn over it, and
    // PutBackRect puts back only the rows copied, as RestoreRect(x, y,
    // buffer, false) would put back all of them. One rectangle is kept at a
    // time; a buffer KeepRect did not fill last is restored by RestoreRect.
    void KeepRect(int x1, int y1, int x2, int y2, WordBuffer& buffer);
    void PutBackRect(int x, int y, const WordBuffer& buffer);
    void CopyPage(int from, int to);

    // Keyboard and time.
    Key ReadKey();
    // ReadKey and PaceStep without the front-end's turn: they never wait. A
    // loop that uses them gives the turn (TakeTurn) whenever TurnDue.
    Key PollKey() {
        SettleIfLooked();
        // A headless run between its keys: nothing to ask (every column asks).
        if (keys_.empty() && frontend_.TakeQuietPoll()) return {};
        return PollKeyFromFrontend();
    }
    void PaceTick() {
        SettleIfLooked();
        if (paces_) frontend_.PaceStep(screen_);
    }
    bool TurnDue() const { return frontend_.TurnDue(); }
    void TakeTurn() {
        Settle();
        frontend_.TakeTurn(screen_);
    }
    void AwaitKey();
    // Waits for a key and reads it with its letters in capitals.
    Key AwaitKeyUpper();
    // Reads and discards every key waiting.
    void DiscardKeys();
    void Pause(int seconds);
    // Plays `tones` to their end, or until Esc (which it reads); other keys
    // pressed meanwhile are read and ignored.
    void PlayTones(const ToneSequence& tones);
    void Beep();
    int Beeps() const { return beeps_; }
    int64_t NowMs() { return frontend_.NowMs(); }
    bool KeysArriveUnasked() const { return frontend_.KeysArriveUnasked(); }
    void PaceStep() {
        PaceTick();
        if (TurnDue()) TakeTurn();
    }
    // Puts `text` off until the screen is next seen; it covers cells of
    // text row `row` only. A text already put off is written first.
    void Defer(DeferredText& text, int row) {
        if (deferred_ != &text) Settle();
        deferred_ = &text;
        // Its pixel rows, for the checks of every point and line drawn while
        // it waits (a mode changes only after the text is written).
        deferred_top_ = (row - 1) * screen_.info->cell_h;
        deferred_bottom_ = deferred_top_ + screen_.info->cell_h - 1;
    }
    // Writes the text put off, if any.
    void Settle() {
        if (deferred_ != nullptr) WriteDeferred();
    }

    // Shell and printer.
    void RunShell();
    void PrintScreen();
    void PrinterWrite(std::string_view cp437, Ending ending = Ending::None);
    void PrinterWrite(float x, Ending ending = Ending::None);

    // Memory: a word buffer with indexes 0..upper_index. `graph_image`
    // marks the buffers that keep the graph image, which a low-memory
    // machine cannot hold. A buffer that cannot be had is a fault.
    void AllocateBuffer(WordBuffer& buffer, int upper_index, bool graph_image);

    // Words a rectangle of this size needs in the current mode.
    size_t RectWords(int width, int height) const;

    // The command interpreter on the text page, provided by another part
    // of the program. Without it RunShell says so on the page.
    std::function<void(Platform&)> shell;
    // Told when a print job has sent all its bytes (the PDF output renders
    // it); false when the job could not be put on paper.
    std::function<bool(Platform&)> print_job_ended;
    bool PrintJobEnded() { return !print_job_ended || print_job_ended(*this); }
    // Whether the print jobs go to a PDF and to no printer port.
    bool PrintsOnlyToPdf() const { return print_job_ended && options_.printer_path.empty(); }

private:
    void Fault();
    void WriteDeferred();
    Key PollKeyFromFrontend();
    void SettleIfLooked() {
        if (looks_at_screen_ && deferred_ != nullptr) WriteDeferred();
    }
    // Whether a pixel operation over rows y1..y2 reaches the deferred row.
    bool ReachesDeferred(int y1, int y2) const { return y2 >= deferred_top_ && y1 <= deferred_bottom_; }
    void EndPrinterItem(Ending ending);
    // Before each wait for a key: the screen's lines to a front-end that
    // reads them aloud.
    void ReadScreenAloud() {
        if (frontend_.ReadsScreen() && reader_.Read(screen_, reading_)) frontend_.ScreenRead(reading_);
    }
    // The checks of SaveRect and KeepRect, with their fault: the corners in
    // order, and the rectangle's size.
    bool SavableRect(int& x1, int& y1, int& x2, int& y2, const WordBuffer& buffer, int& w, int& h);
    // Called before the pixels of rows y1..y2 change: the kept rectangle's
    // rows among them are copied first.
    void BeforeDrawing(int y1, int y2) {
        if (kept_.rows_left > 0) CopyKeptRows(y1, y2);
    }
    void CopyKeptRows(int y1, int y2);
    void DrawLineNearKeptOrDeferred(int x1, int y1, int x2, int y2, int colour);

    // The rectangle of KeepRect: its pixels a row of w bytes each, valid for
    // the rows listed in `copied` (and marked with this keep's number in
    // `copied_in`); in the rows not copied only the pixels in `drawn` have
    // changed (a line's own pixels: a steep tangent crosses every row).
    struct KeptRect {
        const WordBuffer* buffer = nullptr;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        int rows_left = 0;
        uint32_t number = 0;
        std::vector<uint8_t> pixels;
        std::vector<int> copied;
        std::vector<uint32_t> copied_in;
        // What lines drew over in the rows not copied (the first drawn_count),
        // put back after them.
        std::vector<DrawnPixel> drawn;
        size_t drawn_count = 0;
    };

    Frontend& frontend_;
    const bool looks_at_screen_;
    const bool paces_;
    PlatformOptions options_;
    FaultHandler* faults_ = nullptr;
    Adapter screen_;
    Printer printer_;
    KeyQueue keys_;
    int beeps_ = 0;
    DeferredText* deferred_ = nullptr;
    int deferred_top_ = 0;
    int deferred_bottom_ = -1;
    ScreenReader reader_;
    ScreenReading reading_;
    KeptRect kept_;
};

}  // namespace velunis
