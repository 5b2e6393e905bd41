// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/inflection_walk.h"
#include "study/one_function_studies.h"
#include "numeric/refine.h"
#include "study/result_values.h"
#include "study/scan_columns.h"
#include "study/study_helpers.h"

namespace velunis {

namespace {

// The x of a column as the sweep shows it, with the digits narrow axes need.
float ShownX(const Velunis& v, int col) { return ShownResultX(v, ColumnX(v.state, static_cast<float>(col))); }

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
    if (v.state.AbortFlag == kAbortLeft) return false;
    if (blanks > 0) BlanksAt(v, 3, blanks);
    return true;
}

// A line across the whole height at a discontinuity without a finite limit;
// its lower end lies below the canvas.
void FullHeightLine(Velunis& v, float c) {
    DrawVirtualLineIn(v, c, 20, c, 620, v.state.MarkerColour);
}

// What every test needs: the samples and the function itself, evaluated
// afresh where the samples show a candidate.
struct ScanContext {
    Velunis& v;
    int slot;
    const FreshFunction& h;
    float step_x;   // the x distance between two sampled columns
    std::optional<float> last_point = std::nullopt;   // the x of the last discontinuity between columns

    float X(int col) const { return ColumnX(v.state, static_cast<float>(col)); }
    bool Defined(int col) const { return IsDefined(v, slot, col); }
    float Y(int col) const { return SampleAt(v, slot, col); }
};

// Each test judges one column; true when it found (and reported) a result.
// A test may move the column forward (the inflection walk does).
using ColumnTest = bool (*)(ScanContext& c, int& col);

bool OppositeSigns(float a, float b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// Where h is zero between col - s and col (a sign change or a zero sample),
// or touches zero between col - s and col + s.
std::optional<float> RootNear(ScanContext& c, int col) {
    const int s = c.v.state.PlotStep;
    if (!c.Defined(col - s) || !c.Defined(col)) return std::nullopt;
    ZeroSamples z{c.X(col - s), c.Y(col - s), c.X(col), c.Y(col)};
    if (c.Defined(col + s)) {
        z.next = true;
        z.xn = c.X(col + s);
        z.n = c.Y(col + s);
    }
    return ZeroNear(c.h, z);
}

bool RootTest(ScanContext& c, int& col) {
    Velunis& v = c.v;
    const std::optional<float> root = RootNear(c, col);
    if (!root) return false;
    const float x = ShownResultX(v, *root);
    WriteNumberAt(v, 3, x);
    Write(v.io, "     ");
    ResultXAt(v, col) = x;
    v.samples.SampleMark(c.slot, col) = 'A';
    // How far from zero the function is at the x shown.
    RaiseErrorDY(v, LargestDistance(c.h, 0, {x}));
    ContinueAfterResult(v, 0);
    return true;
}

void ReportLimit(Velunis& v, int col, float x_column, const PointClass& at) {
    const ProgramState& s = v.state;
    const float lim = ShownEstimate(v, at.limit, at.limit_error);
    DrawVirtualLineIn(v, x_column, VirtualY(s, lim), x_column, s.OriginY, s.MarkerColour);
    Write(v.io, "lim = ");
    v.io.WriteNumber(lim);
    Write(v.io, "     ");
    ResultYAt(v, col) = lim;
    v.study.Discontinuity[static_cast<size_t>(col - kFirstPlotColumn)] = 'L';
    RaiseErrorDY(v, std::fabs(lim - at.limit) + at.limit_error);
}

// Reports a discontinuity of any kind at the cursor, where the caller has
// written its x, and marks it by a line at virtual column `x_column`.
void ReportDiscontinuity(Velunis& v, int col, float x_column, const PointClass& at) {
    const size_t index = static_cast<size_t>(col - kFirstPlotColumn);
    char& kind = v.study.Discontinuity[index];
    switch (at.kind) {
        case PointKind::Continuous:
        case PointKind::Removable: ReportLimit(v, col, x_column, at); return;
        case PointKind::Pole:
            Write(v.io, "lim = ±∞");
            ResultYAt(v, col) = LIMIT_INFINITE;
            kind = 'P';
            break;
        case PointKind::Jump: {
            const float left = ShownEstimate(v, at.left.value, at.left.error);
            const float right = ShownEstimate(v, at.right.value, at.right.error);
            Write(v.io, "no té límit: lim- =");
            v.io.WriteNumber(left);
            Write(v.io, "lim+ =");
            v.io.WriteNumber(right);
            ResultYAt(v, col) = right;
            v.study.ResultLeft[index] = left;
            kind = 'S';
            RaiseErrorDY(v, std::max(std::fabs(left - at.left.value) + at.left.error,
                                     std::fabs(right - at.right.value) + at.right.error));
            break;
        }
        case PointKind::Oscillation:
            Write(v.io, "no té límit (oscil·la)");
            ResultYAt(v, col) = 0;
            kind = 'O';
            break;
    }
    FullHeightLine(v, x_column);
}

// A point between two sampled columns where the function jumps, grows
// without bound or oscillates: where a sign change is no root, or where
// |h| has a peak that is no peak of a continuous curve.
std::optional<PointClass> DiscontinuityBetween(ScanContext& c, int col, float& x) {
    const int s = c.v.state.PlotStep;
    if (!c.Defined(col - s) || !c.Defined(col)) return std::nullopt;
    const float p = c.Y(col - s), w = c.Y(col);
    const float start = c.step_x / 2;
    if (OppositeSigns(p, w)) {
        const SignChange r = RefineSignChange(c.h, c.X(col - s), c.X(col));
        if (r.root) return std::nullopt;
        const PointClass at = ClassifyPoint(c.h, r.lo, r.hi, start, !r.gap);
        if (at.kind == PointKind::Continuous) return std::nullopt;
        x = r.x;
        return at;
    }
    if (!c.Defined(col + s)) return std::nullopt;
    const float n = c.Y(col + s);
    // |h| largest at col: a peak, or a pole of even order between samples.
    if (OppositeSigns(w, n) || OppositeSigns(p, w) || !(std::fabs(w) > std::fabs(p) && std::fabs(w) >= std::fabs(n))) {
        return std::nullopt;
    }
    const std::optional<Peak> peak = RefinePeak(c.h, c.X(col - s), c.X(col + s), w > 0, start);
    if (!peak || peak->at.kind == PointKind::Continuous) return std::nullopt;
    x = peak->x;
    return peak->at;
}

// A jump between two samples that neither changes sign nor makes a peak:
// a step much larger than the steps on both sides of it.
std::optional<PointClass> JumpBetween(ScanContext& c, int col, float& x) {
    const int s = c.v.state.PlotStep;
    if (col - 2 * s < kFirstPlotColumn || col + s > kLastPlotColumn) return std::nullopt;
    for (const int k : {col - 2 * s, col - s, col, col + s}) {
        if (!c.Defined(k)) return std::nullopt;
    }
    const double before = std::fabs(static_cast<double>(c.Y(col - s)) - c.Y(col - 2 * s));
    const double step = std::fabs(static_cast<double>(c.Y(col)) - c.Y(col - s));
    const double after = std::fabs(static_cast<double>(c.Y(col + s)) - c.Y(col));
    if (!(step > 4 * std::max(before, after))) return std::nullopt;
    const SignChange r = RefineStep(c.h, c.X(col - s), c.X(col));
    const PointClass at = ClassifyPoint(c.h, r.lo, r.hi, c.step_x / 2, !r.gap);
    if (at.kind == PointKind::Continuous) return std::nullopt;
    x = r.x;
    return at;
}

bool DiscontinuityTest(ScanContext& c, int& col) {
    Velunis& v = c.v;
    const int step = v.state.PlotStep;
    if (c.Defined(col - step) && !c.Defined(col) && c.Defined(col + step)) {
        // A lone column without value: its x is on the prompt line already.
        const float x0 = c.X(col);
        ReportDiscontinuity(v, col, static_cast<float>(col), ClassifyPoint(c.h, x0, x0, c.step_x / 2, false));
        ResultXAt(v, col) = ShownX(v, col);
        ContinueAfterResult(v, 36);
        return true;
    }
    float at_x = 0;
    std::optional<PointClass> at = DiscontinuityBetween(c, col, at_x);
    if (!at) at = JumpBetween(c, col, at_x);
    // One point is reported once, though neighbouring columns may both show it.
    if (!at || (c.last_point && std::fabs(*c.last_point - at_x) <= c.step_x)) return false;
    c.last_point = at_x;
    const float x = ShownResultX(v, at_x);
    WriteNumberAt(v, 3, x);
    ReportDiscontinuity(v, col, ColumnOfX(v.state, at_x), *at);
    Write(v.io, "  ");
    ResultXAt(v, col) = x;
    ContinueAfterResult(v, v.io.CursorColumn() - 3);
    return true;
}

enum class PeakKind { Maximum, Minimum };

// The bracket of a peak the samples show at col: the higher sample between
// two lower ones, or a flat top of equal samples between lower ones (two
// columns, or more where the curve is flat to the last digit).
std::optional<std::pair<int, int>> PeakBracket(ScanContext& c, int col, float sign) {
    const int s = c.v.state.PlotStep;
    if (!c.Defined(col - s) || !c.Defined(col)) return std::nullopt;
    const float w = sign * c.Y(col);
    if (!(sign * c.Y(col - s) < w)) return std::nullopt;
    int end = col;
    while (end + s <= kLastPlotColumn && c.Defined(end + s) && sign * c.Y(end + s) == w) end += s;
    if (end + s > kLastPlotColumn || !c.Defined(end + s) || !(sign * c.Y(end + s) < w)) return std::nullopt;
    return std::pair{col - s, end + s};
}

bool ExtremumTest(ScanContext& c, int col, PeakKind kind) {
    Velunis& v = c.v;
    const bool maximum = kind == PeakKind::Maximum;
    const std::optional<std::pair<int, int>> bracket = PeakBracket(c, col, maximum ? 1.0f : -1.0f);
    if (!bracket) return false;
    const std::optional<Peak> peak = RefinePeak(c.h, c.X(bracket->first), c.X(bracket->second), maximum, c.step_x / 2);
    // A pole or a jump is no extremum.
    if (!peak || peak->at.kind != PointKind::Continuous) return false;
    const float x = ShownResultX(v, peak->x);
    const Evaluated at_x = c.h.At(x);
    const float y = ShownResultY(v, at_x.defined ? at_x.y : peak->y);
    // Column 8 lies inside a long x written from column 3.
    WriteNumberAt(v, 3, x);
    v.io.MoveCursor(v.state.TextRows, 8);
    Write(v.io, " y= ");
    v.io.WriteNumber(y);
    Write(v.io, "     ");
    ResultYAt(v, col) = y;
    ResultXAt(v, col) = x;
    v.samples.SampleMark(c.slot, col) = maximum ? 'X' : 'I';
    RaiseErrorDY(v, LargestDistance(c.h, y, {x, peak->x, peak->lo, peak->hi}));
    ContinueAfterResult(v, 33);
    return true;
}

bool MaximumTest(ScanContext& c, int& col) { return ExtremumTest(c, col, PeakKind::Maximum); }
bool MinimumTest(ScanContext& c, int& col) { return ExtremumTest(c, col, PeakKind::Minimum); }

bool InflectionTest(ScanContext& c, int& col) {
    Velunis& v = c.v;
    const int step = v.state.PlotStep;
    const int start = col;
    const InflectionWalkResult walk = InflectionWalk(v, start);
    col = walk.last;
    if (!walk.found) return false;
    // The second difference changes sign between start - s and the end of
    // the walk; settled with two spacings, whose results differ by about
    // the error of the first.
    const float a = c.X(start - step), b = c.X(walk.last);
    const std::optional<float> wide = RefineConcavityChange(c.h, a, b, c.step_x);
    const std::optional<float> narrow = RefineConcavityChange(c.h, a, b, c.step_x / 2);
    // Where the two disagree, the turn comes from a pole inside the stencil
    // of one of them, not from the curve.
    if (!wide || !narrow || std::fabs(*wide - *narrow) > c.step_x / 4) return false;
    const float xi = *narrow;
    // A pole where the concavity turns is no inflection point.
    if (ClassifyPoint(c.h, xi, xi, c.step_x / 2, true).kind != PointKind::Continuous) return false;
    const float x = ShownResultX(v, xi);
    const Evaluated at_x = c.h.At(x);
    if (!at_x.defined) return false;
    const float y = ShownResultY(v, at_x.y);
    const float spread = std::fabs(*wide - *narrow);
    // The result is kept at the column where the walk ended; the cursor
    // line stays at its start.
    const int j = walk.last;
    WriteNumberAt(v, 3, x);
    Write(v.io, " y=");
    v.io.WriteNumber(y);
    ResultYAt(v, j) = y;
    ResultXAt(v, j) = x;
    v.samples.SampleMark(c.slot, j) = 'F';
    RaiseErrorDY(v, LargestDistance(c.h, y, {x, xi, xi - spread, xi + spread}));
    ContinueAfterResult(v, 33);
    return true;
}

struct OptionTest {
    char option;
    ColumnTest test;
    char mark;   // the letter of its results; 0 for discontinuities
};

constexpr std::array<OptionTest, 5> kTests{{
    {'3', RootTest, 'A'},
    {'4', DiscontinuityTest, 0},
    {'5', MaximumTest, 'X'},
    {'6', MinimumTest, 'I'},
    {'7', InflectionTest, 'F'},
}};

const OptionTest* TestOf(const std::string& option) {
    for (const OptionTest& t : kTests) {
        if (option.size() == 1 && option[0] == t.option) return &t;
    }
    return nullptr;
}

// The list printed after the scan holds only what this scan finds: the
// sweep blanks the columns it visits, these are the others.
void ForgetEarlierResults(Velunis& v, int slot, const OptionTest& t) {
    const int step = v.state.PlotStep;
    if (t.mark == 0) {
        v.study.Discontinuity.fill(0);
        return;
    }
    for (int col = kFirstPlotColumn; col <= kLastPlotColumn; ++col) {
        char& mark = v.samples.SampleMark(slot, col);
        const bool visited = col >= kFirstPlotColumn + 2 * step && col <= kLastPlotColumn - 2 * step;
        if (mark == t.mark && !visited) mark = ' ';
    }
}

}  // namespace

// Sweeps the cursor line over the sampled columns, judging each from its
// neighbours by the test of the chosen option, and stops at every result.
void CriticalPointScan(Velunis& v) {
    const OptionTest* option = TestOf(v.study.ChosenOption);
    if (option == nullptr) {
        v.state.AbortFlag = kAbortLeft;
        return;
    }
    ProgramState& s = v.state;
    Platform& io = v.io;
    const int slot = StudySlot(v);
    const int step = s.PlotStep;
    const FreshFunction h = FreshSlot(v, slot);
    ScanContext context{v, slot, h, SampleStepX(s)};
    ForgetEarlierResults(v, slot, *option);
    WriteAt(io, s.TextRows, 1, "x=");
    for (int col = kFirstPlotColumn + 2 * step; col <= kLastPlotColumn - 2 * step; col += step) {
        SaveColumnStrip(v, col);
        DrawCursorLine(v, col, SampleAt(v, slot, col));
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return;
        WriteNumberAt(v, 3, ShownX(v, col));
        io.WriteText("     ");
        ResultYAt(v, col) = 0;
        if (IsDefined(v, slot, col)) v.samples.SampleMark(slot, col) = ' ';
        const int start = col;
        const bool found = option->test(context, col);
        if (s.AbortFlag == kAbortLeft) return;
        // At a result the cursor line stays as its mark.
        if (!found) RestoreColumnStrip(v, start);
        io.PaceStep();
    }
    v.study.ListReady = 1;
    ClearPromptLine(v);
}

}  // namespace velunis
