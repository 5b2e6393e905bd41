// SPDX-License-Identifier: GPL-2.0-or-later
#include <array>
#include <cmath>
#include <string>

#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/inflection_walk.h"
#include "study/one_function_studies.h"
#include "study/scan_columns.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// The samples around the column a test judges: p before, w at, n after.
struct Neighbours {
    float p, w, n;
};

Neighbours Around(const Velunis& v, int slot, int col) {
    const int s = v.state.PlotStep;
    return {SampleAt(v, slot, col - s), SampleAt(v, slot, col), SampleAt(v, slot, col + s)};
}

float ShownX(const Velunis& v, int col) { return RoundForDisplay(ColumnX(v.state, static_cast<float>(col))); }

void WriteNumberAt(Velunis& v, int col, float x) {
    v.io.MoveCursor(v.state.TextRows, col);
    v.io.WriteNumber(x);
}

void BlanksAt(Velunis& v, int col, int count) {
    v.io.MoveCursor(v.state.TextRows, col);
    v.io.WriteText(std::string(static_cast<size_t>(count), ' '));
}

// The asking after a result; false when the user leaves with M. Otherwise
// the result's text is blanked (when `blanks` > 0) and the sweep goes on.
bool ContinueAfterResult(Velunis& v, int blanks) {
    ContinueOrMenu(v);
    if (v.state.AbortFlag == 1) return false;
    if (blanks > 0) BlanksAt(v, 3, blanks);
    return true;
}

// A line across the whole height at a discontinuity without a finite limit;
// its lower end lies below the canvas.
void FullHeightLine(Velunis& v, int col) {
    const float c = static_cast<float>(col);
    DrawVirtualLineIn(v, c, 20, c, 620, v.state.MarkerColour);
}

// Each test judges one column; true when it found (and reported) a result.
// A test may move the column forward (the inflection walk does).
using ColumnTest = bool (*)(Velunis& v, int slot, int& col);

bool RootTest(Velunis& v, int slot, int& col) {
    const ProgramState& s = v.state;
    const int step = s.PlotStep;
    const auto [p, w, n] = Around(v, slot, col);
    if (!IsDefined(v, slot, col - step) || !IsDefined(v, slot, col)) return false;
    if (!((p > 0 && w < 0) || (p < 0 && w > 0) || w == 0)) return false;
    if (!SmallStep(v, p, w)) return false;
    float x = 0, jump = 0;
    if (w != 0) {
        // Halfway between the two columns whose signs differ.
        const float middle = static_cast<float>(col + col - step) / 2.0f;
        x = RoundForDisplay(s.XUnit * (middle - s.OriginX) / s.UnitPixels);
        jump = std::fabs(w - p);
    } else {
        x = ShownX(v, col);
    }
    WriteNumberAt(v, 3, x);
    Write(v.io, "     ");
    ResultXAt(v, col) = x;
    v.samples.SampleMark(slot, col) = 'A';
    RaiseErrorDY(v, jump);
    ContinueAfterResult(v, 0);
    return true;
}

// A lone column without value between two with values: a finite limit
// when the neighbours are close, else an infinite one.
void ReportIsolatedGap(Velunis& v, int col, const Neighbours& at) {
    const ProgramState& s = v.state;
    const auto [p, w, n] = at;
    const float c = static_cast<float>(col);
    if (SmallStep(v, p, n)) {
        // The sum can only overflow for samples near the float limit; the
        // limit then keeps the earlier neighbour.
        float sum = p;
        float lim = p;
        if (CheckedAdd(v.faults, p, n, sum)) lim = RoundForDisplay(sum / 2.0f);
        DrawVirtualLineIn(v, c, VirtualY(s, lim), c, s.OriginY, s.MarkerColour);
        Write(v.io, "lim = ");
        v.io.WriteNumber(lim);
        Write(v.io, "     ");
        ResultYAt(v, col) = lim;
        RaiseErrorDY(v, (std::fabs(n - lim) + std::fabs(lim - p)) / 2.0f);
    } else {
        Write(v.io, "lim = ±∞");
        FullHeightLine(v, col);
        ResultYAt(v, col) = LIMIT_INFINITE;
    }
    ResultXAt(v, col) = ShownX(v, col);
    ContinueAfterResult(v, 36);
}

bool DiscontinuityTest(Velunis& v, int slot, int& col) {
    const ProgramState& s = v.state;
    const int step = s.PlotStep;
    const Neighbours at = Around(v, slot, col);
    const auto [p, w, n] = at;
    if (IsDefined(v, slot, col - step) && !IsDefined(v, slot, col) && IsDefined(v, slot, col + step)) {
        ReportIsolatedGap(v, col, at);
        return true;
    }
    // A jump from beyond one edge of the window to beyond the other, still
    // rising (or falling) at the column: a pole at the column's end.
    const bool jump = (p > s.YUpper && w > p && n < s.YLower) || (p < s.YLower && w < p && n > s.YUpper);
    if (!jump) return false;
    const float x = ShownX(v, col);
    WriteNumberAt(v, 3, x);
    Write(v.io, "Posib. discon. ±∞  ");
    FullHeightLine(v, col);
    ResultYAt(v, col) = POSSIBLE_INFINITE;
    ResultXAt(v, col) = x;
    ContinueAfterResult(v, 34);
    return true;
}

enum class Peak { Maximum, Minimum };

bool ExtremumTest(Velunis& v, int slot, int col, Peak peak) {
    const int step = v.state.PlotStep;
    const auto [p, w, n] = Around(v, slot, col);
    if (!IsDefined(v, slot, col - step) || !IsDefined(v, slot, col) || !IsDefined(v, slot, col + step)) return false;
    if (!SmallStep(v, p, w) || !SmallStep(v, n, w)) return false;
    const bool found = peak == Peak::Maximum ? (p < w && w > n) : (p > w && w < n);
    if (!found) return false;
    const float y = RoundForDisplay(w);
    // Column 8 lies inside a long x written from column 3.
    v.io.MoveCursor(v.state.TextRows, 8);
    Write(v.io, " y= ");
    v.io.WriteNumber(y);
    Write(v.io, "     ");
    ResultYAt(v, col) = y;
    ResultXAt(v, col) = ShownX(v, col);
    v.samples.SampleMark(slot, col) = peak == Peak::Maximum ? 'X' : 'I';
    RaiseErrorDY(v, (std::fabs(n - w) + std::fabs(w - p)) / 2.0f);
    ContinueAfterResult(v, 33);
    return true;
}

bool MaximumTest(Velunis& v, int slot, int& col) { return ExtremumTest(v, slot, col, Peak::Maximum); }
bool MinimumTest(Velunis& v, int slot, int& col) { return ExtremumTest(v, slot, col, Peak::Minimum); }

bool InflectionTest(Velunis& v, int slot, int& col) {
    const int step = v.state.PlotStep;
    const int start = col;
    const InflectionWalkResult walk = InflectionWalk(v, start);
    col = walk.last;
    if (!walk.found) return false;
    // The result is kept at the column where the walk ended; the cursor
    // line stays at its start.
    const int j = walk.last;
    const float y = RoundForDisplay(InflectionOrdinate(v, start, j));
    const float x = ShownX(v, walk.xcol);
    WriteNumberAt(v, 3, x);
    Write(v.io, " y=");
    v.io.WriteNumber(y);
    ResultYAt(v, j) = y;
    ResultXAt(v, j) = x;
    v.samples.SampleMark(slot, j) = 'F';
    const float before = SampleAt(v, slot, j - step);
    const float at = SampleAt(v, slot, j);
    const float after = SampleAt(v, slot, j + step);
    RaiseErrorDY(v, (std::fabs(after - at) + std::fabs(at - before)) / 2.0f);
    ContinueAfterResult(v, 33);
    return true;
}

struct OptionTest {
    char option;
    ColumnTest test;
};

constexpr std::array<OptionTest, 5> kTests{{
    {'3', RootTest},
    {'4', DiscontinuityTest},
    {'5', MaximumTest},
    {'6', MinimumTest},
    {'7', InflectionTest},
}};

ColumnTest TestOf(const std::string& option) {
    for (const OptionTest& t : kTests) {
        if (option.size() == 1 && option[0] == t.option) return t.test;
    }
    return nullptr;
}

}  // namespace

// Sweeps the cursor line over the sampled columns, judging each from its
// neighbours by the test of the chosen option, and stops at every result.
void CriticalPointScan(Velunis& v) {
    const ColumnTest test = TestOf(v.study.ChosenOption);
    if (test == nullptr) {
        v.state.AbortFlag = 1;
        return;
    }
    ProgramState& s = v.state;
    Platform& io = v.io;
    const int slot = StudySlot(v);
    const int step = s.PlotStep;
    WriteAt(io, s.TextRows, 1, "x=");
    for (int col = kFirstPlotColumn + 2 * step; col <= kLastPlotColumn - 2 * step; col += step) {
        SaveColumnStrip(v, col);
        DrawCursorLine(v, col, SampleAt(v, slot, col));
        CheckEscape(v);
        if (s.AbortFlag == 1) return;
        WriteNumberAt(v, 3, ShownX(v, col));
        io.WriteText("     ");
        ResultYAt(v, col) = 0;
        if (IsDefined(v, slot, col)) v.samples.SampleMark(slot, col) = ' ';
        const int start = col;
        const bool found = test(v, slot, col);
        if (s.AbortFlag == 1) return;
        // At a result the cursor line stays as its mark.
        if (!found) RestoreColumnStrip(v, start);
        io.PaceStep();
    }
    v.study.ListReady = 1;
    ClearPromptLine(v);
}

}  // namespace velunis
