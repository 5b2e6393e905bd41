// SPDX-License-Identifier: GPL-2.0-or-later
#include "study/measure_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "expr/round_for_display.h"
#include "platform/checked_math.h"
#include "platform/number_format.h"
#include "platform/text_out.h"
#include "plot/canvas.h"
#include "study/integral_limits.h"
#include "study/study_helpers.h"

namespace velunis {

bool SweepMeasure(Velunis& v, const FreshValues& f, const FreshFunction& h, MeasureKind kind, CurvePoint from,
                  CurvePoint end, const SweepLine& line) {
    Platform& io = v.io;
    ProgramState& s = v.state;
    const std::string blanks(static_cast<size_t>(line.blanks), ' ');
    WriteAt(io, s.TextRows, 1, line.opening);
    // The steps run from the lower limit to the first sample abscissa beyond
    // it, from sample to sample, and from the last one before the upper limit
    // to it; the measure of all of them is enclosed at once, so the pieces
    // go where the function needs them.
    const LimitSweep sweep(v, from.x, end.x);
    std::vector<double> breaks{from.x};
    for (int k = sweep.first; k <= sweep.last; k += s.PlotStep) breaks.push_back(ColumnX(s, static_cast<float>(k)));
    breaks.push_back(end.x);
    const EnclosedMeasure measure = MeasureEnclosed(h, kind, breaks);
    Interval sum = Interval::Point(0);
    float shown = 0;
    size_t step = 0;
    for (int k = sweep.first;; k += s.PlotStep, ++step) {
        const bool last = k > sweep.last;
        CurvePoint to = end;
        if (!last) {
            to.x = ColumnX(s, static_cast<float>(k));
            if (!line.sampled(k) || !f(to.x, to.y)) {
                ReportNoImage(v, line.rounds_no_image_x ? RoundForDisplay(to.x) : to.x, line.no_image);
                return false;
            }
            line.mark(k);
        }
        if (step >= measure.steps.size()) {
            ReportMeasureEnd(v, measure.end, static_cast<float>(measure.at), line.no_image);
            return false;
        }
        sum = sum + measure.steps[step];
        if (!CheckedStoreFloat(v.faults, sum.Mid(), shown)) {
            ReportTooLarge(v, to.x);
            return false;
        }
        io.MoveCursor(s.TextRows, line.total_column);
        io.WriteNumber(RoundForDisplay(shown));
        if (last) break;
        io.WriteText(blanks);
        CheckEscape(v);
        if (s.AbortFlag == kAbortLeft) return false;
        io.PaceStep();
    }
    PrintTotalBound(v, sum, line.total_column, line.bound_needs_room);
    io.WriteText(blanks);
    s.AbortFlag = kAbortNone;
    return true;
}

namespace {

// A total's enclosure as the digits that are right by themselves, in at
// most `room` characters: rounded to the finest decimal place (from the
// display's own, up to the place of its first digit) at which every value
// of the enclosure lies within half a unit of the last digit; where no
// such number is that short, in exponent form with as many significant
// digits as are right and fit (without the blank a positive number
// starts with); the finest right rounding where not even that fits.
std::string TrueToItsLastDigit(Interval total, size_t room) {
    const double mid = total.Mid(), radius = (total.hi - total.lo) / 2;
    // The sweep has checked that the total is a float.
    const float shown = RoundForDisplay(static_cast<float>(mid));
    std::optional<float> finest;
    for (double place = 2 * DisplayHalfUnit(shown); place <= std::fabs(mid); place *= 10) {
        const double rounded = std::nearbyint(mid / place) * place;
        if (!(std::fabs(rounded) <= std::numeric_limits<float>::max())) break;
        const float value = static_cast<float>(rounded);
        if (radius + std::fabs(static_cast<double>(value) - mid) > place / 2) continue;
        if (!finest) finest = value;
        if (FormatNumber(value).size() <= room) return FormatNumber(value);
    }
    if (mid != 0 && std::isfinite(mid)) {
        for (int digits = 6; digits >= 1; --digits) {
            int exponent = static_cast<int>(std::floor(std::log10(std::fabs(mid))));
            const double place = std::pow(10.0, exponent - digits + 1);
            const double rounded = std::nearbyint(mid / place) * place;
            if (radius + std::fabs(rounded - mid) > place / 2) continue;
            double mantissa = rounded / std::pow(10.0, exponent);
            if (std::fabs(mantissa) >= 10) {  // 9.96 rounded up to 10
                mantissa /= 10;
                ++exponent;
            }
            char text[32];
            std::snprintf(text, sizeof text, "%.*fE%+03d", digits - 1, mantissa, exponent);
            if (std::string(text).size() <= room) return text;
        }
    }
    return FormatNumber(finest.value_or(shown));
}

}  // namespace

void PrintTotalBound(Velunis& v, Interval total, int total_column, bool needs_room) {
    const EnclosedDigits digits = DigitsOfEnclosure(total.Mid(), (total.hi - total.lo) / 2);
    const size_t room = static_cast<size_t>(std::max(0, v.state.PromptColumn - total_column));
    if (!(digits.bound > 0) && (!needs_room || FormatNumber(digits.value).size() <= room)) return;
    // The total again, with the digits its bound leaves right.
    v.io.MoveCursor(v.state.TextRows, total_column);
    WriteEnclosed(v, total, needs_room);
}

void WriteEnclosed(Velunis& v, Interval value, bool needs_room) {
    Platform& io = v.io;
    const EnclosedDigits digits = DigitsOfEnclosure(value.Mid(), (value.hi - value.lo) / 2);
    const std::string number = FormatNumber(digits.value);
    const std::string beside = digits.bound > 0 ? "±" + FormatNumber(digits.bound) : "";
    // The bound beside the digits (after the number's blank) where the print
    // menu leaves room; where it leaves none (40 columns), the value with
    // only the digits that are right without a bound, as many as fit.
    const size_t room = static_cast<size_t>(std::max(0, v.state.PromptColumn - io.CursorColumn()));
    const bool fits = digits.bound > 0 ? number.size() + 1 + beside.size() < room : number.size() <= room;
    if (needs_room && !fits) {
        io.WriteText(TrueToItsLastDigit(value, room) + " ");
        return;
    }
    io.WriteNumber(digits.value);
    if (digits.bound > 0) Write(io, beside);
}

}  // namespace velunis
