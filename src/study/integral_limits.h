// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string_view>

#include "core/velunis.h"
#include "numeric/enclosed_measure.h"

namespace velunis {

// The operations the studies between two typed x values share: the
// definite integral and the arc length, the integral function and the area
// between two functions.

// The first plot column 20, 20 + PlotStep, ... (at most 620) whose abscissa
// ColumnX is at or right of x, compared in single precision. Column 620 when
// none reaches x (an XRight a little beyond ColumnX(620) through the
// rounding of the axis parameters).
int FirstColumnAtOrAfter(const Velunis& v, float x);

// The plot columns 20, 20 + PlotStep, ... strictly between two limits
// a <= b, whose samples a sweep from a to b passes: `first` > `last` when
// there is none.
struct LimitSweep {
    int first = 0;
    int last = 0;
    LimitSweep(const Velunis& v, float a, float b);
};

// The marker of a typed limit: a vertical line in MarkerColour at the
// virtual column ColumnOfX(x), not rounded, from VirtualY(y) clamped to the
// band 20..368, to the X axis row OriginY.
void DrawLimitMarker(Velunis& v, float x, float y);

// The study curve between plot columns column - PlotStep and column, two
// pixels thick in MarkerColour: the line between the two samples' pixel
// points and the same line one pixel row lower. Samples as stored, not
// clamped; the screen clips.
void MarkCurveSegment(Velunis& v, int column);

// How reading a typed limit ended.
enum class LimitOutcome {
    Accepted,  // x holds the limit
    Escaped,   // Esc in the field: AbortFlag is 1, nothing written
    Refused,   // the refusal stands on the prompt line: AbortFlag is 2
};

struct TypedLimit {
    LimitOutcome outcome = LimitOutcome::Refused;
    float x = 0;  // the value read (also when refused)
};

// Writes `prompt` at row TextRows, column 1 and reads a number with the
// input field at `input_column`. The lower limit (or a start x) must lie in
// XLeft..XRight and be typed as a number: a value 0 counts only when the
// text is exactly "0". Refusals: "Valor de la x inferior incorrecte" for a
// value inside the x range, else "Valor de la x fora  de la gràfica".
TypedLimit ReadLowerLimit(Velunis& v, std::string_view prompt, int input_column = 26);

// The same for the upper limit, which must also be at least `lower`.
// Refusals: "Valor superior major que l' inferior" for a number below
// `lower`, "Valor de la x fora  de la gràfica" for a number outside the x
// range, "Valor de la x superior incorrecte" for a text that is no number.
TypedLimit ReadUpperLimit(Velunis& v, std::string_view prompt, float lower, int input_column = 26);

// Compiles a fresh copy of the function text of `slot` and evaluates it at
// x with the CalcStatus protocol. True, with y, when it has an image there.
bool ImageAt(Velunis& v, int slot, float x, float& y);

// A point without image: at row TextRows, column 1 "x=", x with
// WriteNumber as given (the caller rounds when it must), then `tail`
// (such as ", NO TE IMATGE         "); AbortFlag 2.
void ReportNoImage(Velunis& v, float x, std::string_view tail);

// Stops a sweep where its measure ended early: at a pole where the
// integral diverges "x=", x rounded for display, ", NO CONVERGEIX"; at a
// point without value the same with `no_image`. AbortFlag 2.
void ReportMeasureEnd(Velunis& v, EnclosedMeasure::End end, float x, std::string_view no_image);

// A total beyond single precision at x: "x=", x, ", VALOR MASSA GRAN".
void ReportTooLarge(Velunis& v, float x);

}  // namespace velunis
