// SPDX-License-Identifier: GPL-2.0-or-later
#include "plot/curve_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "ui/value_prompt.h"
#include "platform/never_waits.h"
#include "platform/number_format.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "plot/graph_image.h"
#include "plot/axis_validation.h"
#include "ui/continue_or_menu.h"

namespace velunis {

namespace {

// Writes before + number + after, then blanks up to `width` characters.
void WritePrompt(Platform& io, std::string_view before, std::string_view number, std::string_view after,
                 size_t width = 0) {
    std::string text;
    text.append(before).append(number).append(after);
    if (text.size() < width) text.resize(width, ' ');
    io.WriteText(text);
}

// A value the prompt shows in the eight characters of "+###.###".
bool FitsPicture(float value) { return std::fabs(value) < 999.0f; }

}  // namespace

// The drawing loop's columns and their prompt line. The web build needs
// DrawColumns exported (see VELUNIS_NEVER_WAITS), so they are not in the
// file's unnamed namespace.
namespace column_drawing {

// The prompt line of the drawing loop: "f(x)=" and the image, or "NO TE
// IMATGE", at every column. Only what it holds when the screen is seen
// matters, so while the values fit their picture, each column's texts cover
// exactly the cells of the column before and only the last x and the last
// image are kept, to be written when the platform asks. A value that does
// not fit is written at once, after what was kept.
class PromptLine final : public DeferredText {
public:
    PromptLine(Platform& io, int row) : io_(io), row_(row), no_image_(Cp437("NO TE IMATGE     ")) {}
    PromptLine(const PromptLine&) = delete;
    PromptLine& operator=(const PromptLine&) = delete;
    ~PromptLine() { io_.Settle(); }

    void Column(float x) {
        if (!FitsPicture(x)) {
            io_.Settle();
            WriteX(x);
            has_x_ = false;
            return;
        }
        x_ = x;
        has_x_ = true;
        image_last_ = false;
        io_.Defer(*this, row_);
    }

    void NoImage() { Image(false, 0.0f); }
    void Value(float y) { Image(true, y); }

    void Write(Platform& io) override {
        if (has_x_) WriteX(x_);
        if (kept_image_ != Kept::None) WriteImage();
        // The cursor ends where the last column's texts left it.
        if (has_x_ && !image_last_) io.MoveCursor(row_, kAfterX + 1);
        has_x_ = false;
        kept_image_ = Kept::None;
    }

private:
    static constexpr size_t kAfterX = 12;  // "f(", eight characters and ")="
    enum class Kept { None, NoImage, Value };

    // The image's text: the value and nine blanks, or NO TE IMATGE.
    std::string ImageText(bool is_value, float y) const {
        return is_value ? FormatFixed("+###.###", y) + "         " : no_image_;
    }

    void Image(bool is_value, float y) {
        if (!has_x_ || (is_value && !FitsPicture(y))) {
            // Written at once, where the x text just written left the cursor.
            io_.Settle();
            const std::string text = ImageText(is_value, y);
            WritePrompt(io_, "", text, "", Padded(after_x_, text.size()));
            return;
        }
        kept_image_ = is_value ? Kept::Value : Kept::NoImage;
        y_ = y;
        width_ = Padded(kAfterX, is_value ? 8 + 9 : no_image_.size());
        image_last_ = true;
    }

    void WriteX(float x) {
        io_.MoveCursor(row_, 1);
        const std::string x_text = FormatFixed("+###.###", x);
        after_x_ = x_text.size() + 4;
        WritePrompt(io_, "f(", x_text, ")=");
    }

    void WriteImage() {
        io_.MoveCursor(row_, static_cast<int>(kAfterX) + 1);
        WritePrompt(io_, "", ImageText(kept_image_ == Kept::Value, y_), "", width_);
    }

    // The prompt line's columns written so far: a shorter text is padded to
    // them, so nothing of a wider value is left behind. The widest line,
    // kWidestFixed wide on both sides, stays inside the 40 columns that
    // ClearPromptLine clears.
    size_t Padded(size_t start, size_t length) {
        const size_t end = start + length;
        const size_t width = std::max(end, prompt_end_) - start;
        prompt_end_ = std::max(prompt_end_, end);
        return width;
    }

    Platform& io_;
    const int row_;
    const std::string no_image_;
    size_t prompt_end_ = 0;
    size_t after_x_ = kAfterX;
    bool has_x_ = false;
    bool image_last_ = false;
    Kept kept_image_ = Kept::None;
    float x_ = 0;
    float y_ = 0;
    size_t width_ = 0;
};

// Why DrawColumns returned.
enum class Columns { Last, Esc, Turn };

// The pixels of a column that the next column converts again: the column's
// x, where the next segment starts, and the row its segment ended at. Only
// conversions that succeeded are kept, so one that faults is made again,
// with its fault, as it was.
struct KeptPixels {
    bool axis_known = false;  // the X axis's pixel row
    int16_t axis_y = 0;
    bool x_known = false;  // the last column's
    int16_t x = 0;
    bool row_known = false;  // the end of the last segment: its virtual row and pixel
    float row = 0;
    int16_t row_y = 0;
};

// The segment from the last column to this one (x at `px2` when `x2_known`),
// converted as DrawVirtualLine converts it.
[[gnu::always_inline]] inline void DrawSegment(Velunis& v, KeptPixels& kept, const ClippedSegment& seg, bool x2_known,
                                               int16_t px2) {
    const ProgramState& s = v.state;
    int16_t px1 = kept.x, py1 = kept.row_y, py2 = 0;
    if (!kept.x_known && !PixelX(v, v.samples.PrevColumn, px1)) return;
    if (!(kept.row_known && kept.row == seg.from_row) && !PixelY(v, seg.from_row, py1)) return;
    if (!x2_known && !PixelX(v, s.PlotX, px2)) return;
    if (!PixelY(v, seg.to_row, py2)) return;
    kept.row_known = true;
    kept.row = seg.to_row;
    kept.row_y = py2;
    v.io.DrawLine(px1, py1, px2, py2, v.samples.CurveColour);
}

// Samples and draws the function of DrawSlot column by column from the
// column after PlotX, with x and f(x) on the prompt line, until the last
// column, an Esc, or a turn the front-end asks for. It never waits, so that
// the web build leaves it as compiled.
VELUNIS_NEVER_WAITS("velunis_draw_columns")
Columns DrawColumns(Velunis& v, PromptLine& prompt) {
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    Platform& io = v.io;
    const int slot = s.DrawSlot;
    KeptPixels kept;
    for (;;) {
        s.PlotX += static_cast<float>(s.PlotStep);
        const int column = static_cast<int>(s.PlotX);
        // The column's mark on the X axis while its image is computed, then
        // the axis again, at one pixel converted once; a conversion that
        // faults is tried again for the axis, as any plotted point. Nothing
        // looks at the screen in between, and a front-end that never looks
        // before the end (headless) is not given the mark at all.
        int16_t mark_x = 0;
        const bool marked_x = PixelX(v, s.PlotX, mark_x);
        if (marked_x && !kept.axis_known) kept.axis_known = PixelY(v, s.OriginY, kept.axis_y);
        const bool marked = marked_x && kept.axis_known;
        if (marked && io.LooksAtScreen()) io.PlotPoint(mark_x, kept.axis_y, s.MarkerColour);
        const float x = ColumnX(s, s.PlotX);
        float y = 0;
        EvaluateExpression(v.expr, x, y, s.CalcStatus);
        prompt.Column(x);
        if (marked) {
            io.PlotPoint(mark_x, kept.axis_y, d.AxisColour);
        } else {
            PlotVirtualPoint(v, s.PlotX, s.OriginY, d.AxisColour);
        }
        const float row = VirtualY(s, y);
        if (s.CalcStatus != kStatusEvaluating) {
            d.SampleMark(slot, column) = 'N';
            prompt.NoImage();
            s.CalcStatus = kStatusEvaluating;
            d.RunLength = 0;
        } else {
            d.SampleValue(slot, column) = y;
            ++d.RunLength;
            if (d.RunLength == 2) {
                prompt.Value(y);
                const ClippedSegment seg = ClipSegment(d.PrevRow, row);
                if (seg.drawn) DrawSegment(v, kept, seg, marked_x, mark_x);
                d.RunLength = 1;
            }
        }
        d.PrevColumn = s.PlotX;
        d.PrevRow = row;
        kept.x_known = marked_x;
        kept.x = mark_x;
        if (Is(io.PollKey(), Control::Esc)) return Columns::Esc;
        io.PaceTick();
        if (io.TurnDue()) return Columns::Turn;
        if (s.PlotX >= kLastPlotColumn) return Columns::Last;
    }
}

}  // namespace column_drawing

namespace {

using column_drawing::Columns;
using column_drawing::PromptLine;

enum class Stop { Finished, ToMainForm };

// Draws the function of DrawSlot (DrawColumns); Esc in between offers to go
// on or back to the form. `resume` enters at the end test of the last
// column drawn.
Stop ColumnLoop(Velunis& v, bool resume) {
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    Platform& io = v.io;
    if (!resume) {
        d.RunLength = 0;
        s.PlotX = static_cast<float>(kFirstPlotColumn - s.PlotStep);
    }
    bool at_end_test = resume;
    PromptLine prompt(io, s.TextRows);
    for (;;) {
        if (!at_end_test) {
            switch (column_drawing::DrawColumns(v, prompt)) {
                case Columns::Last: break;
                case Columns::Esc:
                    ContinueOrMenu(v);
                    if (s.KeepGraphImage) SaveGraphImage(v);
                    if (s.AbortFlag == kAbortLeft) return Stop::ToMainForm;
                    io.PaceStep();
                    break;
                case Columns::Turn: io.TakeTurn(); break;
            }
        }
        at_end_test = false;
        if (s.PlotX < kLastPlotColumn) continue;
        io.Settle();
        s.CalcStatus = kStatusOk;
        io.Beep();
        io.MoveCursor(1, 1);
        io.WriteText(std::string(static_cast<size_t>(d.TextLength), ' '));
        ClearPromptLine(v);
        return Stop::Finished;
    }
}

// Draws the functions of the slots after DrawSlot in turn, each shown on
// the first line while it is drawn, then keeps the graph image when the
// profile does; `resume` first finishes the function of DrawSlot.
bool SlotLoop(Velunis& v, bool resume) {
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    Platform& io = v.io;
    if (resume && ColumnLoop(v, true) == Stop::ToMainForm) return false;
    while (s.DrawSlot < kLastSlot) {
        ++s.DrawSlot;
        const std::string& text = s.FieldText[static_cast<size_t>(s.DrawSlot)];
        if (text.empty()) {
            io.MoveCursor(1, 1);
            io.WriteText(std::string(static_cast<size_t>(d.TextLength), ' '));
            ClearPromptLine(v);
            continue;
        }
        ++s.CurvesDrawn;
        d.CurveColour = NextCurveColour(s, d.CurveColour);
        std::string working_copy = text;
        // Only what fits on the first row is shown: in CGA1's 40 columns a
        // longer formula would wrap onto the graph, and its erasure wipe the
        // curves there.
        const std::string shown = working_copy.substr(0, static_cast<size_t>(io.Screen().info->cols));
        io.MoveCursor(1, 1);
        io.WriteText(shown);
        d.TextLength = static_cast<float>(shown.size());
        CompileExpression(v.expr, working_copy, s.CalcStatus);
        s.CalcStatus = kStatusEvaluating;
        if (ColumnLoop(v, false) == Stop::ToMainForm) return false;
    }
    s.GraphState = 2;
    s.GraphOnScreen = 1;
    if (s.KeepGraphImage) SaveGraphImage(v);
    return true;
}

}  // namespace

bool DrawGraph(Velunis& v) {
    ProgramState& s = v.state;
    SampleStore& d = v.samples;
    d.Clear();
    s.GraphState = 1;
    EnterGraphMode(v);
    s.PreviousText = s.FieldText;
    ParseAxisFields(s);
    v.io.ClearScreen();
    DrawAxes(v);
    d.CurveColour = FirstCurveColourBase(s);
    s.CurvesDrawn = 0;
    s.DrawSlot = 6;
    return SlotLoop(v, false);
}

bool ResumeDrawing(Velunis& v) { return SlotLoop(v, true); }

}  // namespace velunis
