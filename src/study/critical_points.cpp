// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "expr/round_for_display.h"
#include "ui/value_prompt.h"
#include "platform/number_format.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/one_function_studies.h"
#include "numeric/enclosed_features.h"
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

// The x of the prompt line and the blanks after it in one write, as
// WriteNumber and five blanks would leave them: the sweep writes it at
// every column.
void WriteXAndBlanks(Velunis& v, float x) {
    const std::string number = FormatNumber(x);
    std::array<char, 24> text{};
    const auto end = std::fill_n(std::copy(number.begin(), number.end(), text.begin()), 6, ' ');
    v.io.MoveCursor(v.state.TextRows, 3);
    v.io.WriteText(std::string_view(text.data(), static_cast<size_t>(end - text.begin())));
}

void BlanksAt(Velunis& v, int col, int count) {
    v.io.MoveCursor(v.state.TextRows, col);
    v.io.WriteText(std::string(static_cast<size_t>(count), ' '));
}

// A line across the whole height at a discontinuity without a finite limit;
// its lower end lies below the canvas.
void FullHeightLine(Velunis& v, float c) { DrawVirtualLineIn(v, c, 20, c, 620, v.state.MarkerColour); }

// One result the scan settled before the sweep, at the column the sweep
// reaches it.
struct Found {
    int col = 0;
    Bracket at;
    PointClass kind;  // discontinuities
};

// What every report needs: the study function enclosed, and the columns
// already holding a result of this scan.
struct ScanContext {
    Velunis& v;
    int slot;
    const FreshFunction& e;
    float step_x;  // the x distance between two sampled columns
    std::vector<bool> taken = std::vector<bool>(kPlotColumns, false);
    int blanks = 0;  // what the last report leaves to blank after the asking

    float X(int col) const { return ColumnX(v.state, static_cast<float>(col)); }
    bool Defined(int col) const { return IsDefined(v, slot, col); }
};

using FindResults = std::vector<Found> (*)(ScanContext& c);
using ReportResult = void (*)(ScanContext& c, int col, const Found& f);

int FirstVisited(const ProgramState& s) { return kFirstPlotColumn + 2 * s.PlotStep; }
int LastVisited(const ProgramState& s) { return kLastPlotColumn - 2 * s.PlotStep; }

// The sampled column the sweep reports x at: the first at or after it (a
// root or an inflection point between two samples is found at the second),
// or for a peak the nearest one (the lower of two as near).
int ColumnOf(const ScanContext& c, double x, bool nearest = false) {
    const ProgramState& s = c.v.state;
    const int step = s.PlotStep;
    const double at = (static_cast<double>(ColumnOfX(s, static_cast<float>(x))) - kFirstPlotColumn) / step;
    const double steps = nearest ? std::ceil(at - 0.5) : std::ceil(at - 1e-6);
    const int col = kFirstPlotColumn + step * static_cast<int>(steps);
    return std::clamp(col, FirstVisited(s), LastVisited(s));
}

// The x range the scan settles: from the left neighbour of the first column
// it visits to the last one (the turns to one step further, where the last
// column's right neighbour lies).
double RangeStart(const ScanContext& c) { return c.X(FirstVisited(c.v.state) - c.v.state.PlotStep); }
double RangeEnd(const ScanContext& c, int beyond) { return c.X(LastVisited(c.v.state) + beyond * c.v.state.PlotStep); }

void Take(ScanContext& c, int col) { c.taken[static_cast<size_t>(col - kFirstPlotColumn)] = true; }

// The y of a result from the enclosure of h over its bracket, and δy raised
// to hold all of it.
float ShownEnclosedY(ScanContext& c, const Bracket& at) {
    const Enclosure e = EncloseOver(c.e, at.lo, at.hi);
    const float y = ShownResultY(c.v, static_cast<float>(e.value.Mid()));
    RaiseErrorDY(c.v, static_cast<float>(std::max(std::fabs(y - e.value.lo), std::fabs(e.value.hi - y))));
    return y;
}

float ShownAt(ScanContext& c, const Bracket& at) {
    const float x = ShownResultX(c.v, static_cast<float>(at.Mid()));
    // The print menu's δx holds the whole bracket.
    RaiseErrorDX(c.v, std::max(std::fabs(x - at.lo), std::fabs(at.hi - x)));
    return x;
}

std::vector<Found> Roots(ScanContext& c) {
    std::vector<Found> out;
    const int step = c.v.state.PlotStep;
    for (const Bracket& b : EnclosedRoots(c.e, RangeStart(c), RangeEnd(c, 0), c.step_x)) {
        // A root at the left end of the domain whose column's sample lies
        // just outside it (the column's x rounded) goes to the first column
        // with a value: its mark has no place at a column without one.
        int col = ColumnOf(c, b.hi);
        while (col + step <= LastVisited(c.v.state) && !c.Defined(col) && !c.Defined(col - step)) col += step;
        out.push_back({col, b, {}});
    }
    return out;
}

void ReportRoot(ScanContext& c, int col, const Found& f) {
    Velunis& v = c.v;
    const float x = ShownAt(c, f.at);
    WriteNumberAt(v, 3, x);
    Write(v.io, "     ");
    ResultXAt(v, col) = x;
    v.samples.SampleMark(c.slot, col) = 'A';
    // How far from zero the function is at the x shown.
    const Enclosure at_x = EncloseAt(c.e, x);
    if (!at_x.CertainlyUndefined() && at_x.value.IsBounded()) {
        RaiseErrorDY(v, static_cast<float>(at_x.value.Magnitude()));
    }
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

std::vector<Found> Breaks(ScanContext& c) {
    std::vector<Found> out;
    for (const Bracket& b : EnclosedBreaks(c.e, RangeStart(c), RangeEnd(c, 0), c.step_x)) {
        const PointClass kind = ClassifyBreak(c.e, b, c.step_x);
        // An end of the domain, or a point with a value of its own among
        // points without, is no isolated discontinuity.
        if (kind.left.kind == Approach::Undefined || kind.right.kind == Approach::Undefined) continue;
        if (kind.kind == PointKind::Continuous) continue;
        out.push_back({ColumnOf(c, b.hi), b, kind});
    }
    return out;
}

void ReportBreak(ScanContext& c, int col, const Found& f) {
    Velunis& v = c.v;
    const float x = ShownAt(c, f.at);
    if (x == ShownX(v, col) && !c.Defined(col)) {
        // A lone column without value: its x is on the prompt line already.
        ReportDiscontinuity(v, col, static_cast<float>(col), f.kind);
        ResultXAt(v, col) = x;
        c.blanks = 36;
        return;
    }
    WriteNumberAt(v, 3, x);
    ReportDiscontinuity(v, col, ColumnOfX(v.state, static_cast<float>(f.at.Mid())), f.kind);
    Write(v.io, "  ");
    ResultXAt(v, col) = x;
    c.blanks = v.io.CursorColumn() - 3;
}

std::vector<Found> Turns(ScanContext& c, int order, int rising) {
    std::vector<Found> out;
    for (const Turn& t : EnclosedTurns(c.e, RangeStart(c), RangeEnd(c, 1), c.step_x, order)) {
        if (rising >= 0 && (rising == 1) != t.rising) continue;
        out.push_back({order == 1 ? ColumnOf(c, t.at.Mid(), true) : ColumnOf(c, t.at.hi), t.at, {}});
    }
    return out;
}

std::vector<Found> Maxima(ScanContext& c) { return Turns(c, 1, 0); }
std::vector<Found> Minima(ScanContext& c) { return Turns(c, 1, 1); }
std::vector<Found> Inflections(ScanContext& c) { return Turns(c, 2, -1); }

void ReportPeak(ScanContext& c, int col, const Found& f, char mark) {
    Velunis& v = c.v;
    const float x = ShownAt(c, f.at);
    const float y = ShownEnclosedY(c, f.at);
    // Column 8 lies inside a long x written from column 3.
    WriteNumberAt(v, 3, x);
    v.io.MoveCursor(v.state.TextRows, 8);
    Write(v.io, " y= ");
    v.io.WriteNumber(y);
    Write(v.io, "     ");
    ResultYAt(v, col) = y;
    ResultXAt(v, col) = x;
    v.samples.SampleMark(c.slot, col) = mark;
    c.blanks = 33;
}

void ReportMaximum(ScanContext& c, int col, const Found& f) { ReportPeak(c, col, f, 'X'); }
void ReportMinimum(ScanContext& c, int col, const Found& f) { ReportPeak(c, col, f, 'I'); }

void ReportInflection(ScanContext& c, int col, const Found& f) {
    Velunis& v = c.v;
    const float x = ShownAt(c, f.at);
    const float y = ShownEnclosedY(c, f.at);
    WriteNumberAt(v, 3, x);
    Write(v.io, " y=");
    v.io.WriteNumber(y);
    ResultYAt(v, col) = y;
    ResultXAt(v, col) = x;
    v.samples.SampleMark(c.slot, col) = 'F';
    c.blanks = 33;
}

struct OptionTest {
    char option;
    FindResults find;
    ReportResult report;
    char mark;  // the letter of its results; 0 for discontinuities
};

constexpr std::array<OptionTest, 5> kTests{{
    {'3', Roots, ReportRoot, 'A'},
    {'4', Breaks, ReportBreak, 0},
    {'5', Maxima, ReportMaximum, 'X'},
    {'6', Minima, ReportMinimum, 'I'},
    {'7', Inflections, ReportInflection, 'F'},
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

// Settles every result of the chosen option on enclosures of the study
// function, then sweeps the cursor line over the sampled columns and stops
// at the column of each result.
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
    const FreshFunction e = FreshSlot(v, slot);
    ScanContext context{v, slot, e, SampleStepX(s)};
    ForgetEarlierResults(v, slot, *option);
    const std::vector<Found> found = e.Compiled() ? option->find(context) : std::vector<Found>{};
    size_t next = 0;
    WriteAt(io, s.TextRows, 1, "x=");
    for (int col = FirstVisited(s); col <= LastVisited(s); col += step) {
        SaveColumnStrip(v, col);
        DrawCursorLine(v, col, SampleAt(v, slot, col));
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return;
        WriteXAndBlanks(v, ShownX(v, col));
        ResultYAt(v, col) = 0;
        if (IsDefined(v, slot, col)) v.samples.SampleMark(slot, col) = ' ';
        bool any = false;
        // Several results of one step keep their order in the list: the
        // earlier ones go to the columns before.
        size_t count = 0;
        while (next + count < found.size() && found[next + count].col == col) ++count;
        for (size_t i = 0; i < count; ++i, ++next) {
            const int at =
                FreeResultColumn(v, context.taken, slot, col, col - static_cast<int>(count - 1 - i), option->mark != 0);
            // More results than columns to keep them: the rest are not listed.
            if (at < 0) continue;
            Take(context, at);
            context.blanks = 0;
            option->report(context, at, found[next]);
            any = true;
            ContinueOrMenu(v);
            if (s.AbortFlag == kAbortLeft) return;
            if (context.blanks > 0) BlanksAt(v, 3, context.blanks);
        }
        // At a result the cursor line stays as its mark.
        if (!any) RestoreColumnStrip(v, col);
        io.PaceStep();
    }
    v.study.ListReady = 1;
    ClearPromptLine(v);
}

}  // namespace velunis
