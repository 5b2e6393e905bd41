// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>
#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/velunis.h"
#include "expr/round_for_display.h"

namespace velunis {

// Column access for the scans over the stored samples of one function and
// for the result tables, which are indexed by plot column.

inline float SampleAt(const Velunis& v, int slot, int col) { return v.samples.SampleValue(slot, col); }

inline bool IsDefined(const Velunis& v, int slot, int col) { return v.samples.SampleMark(slot, col) != 'N'; }

inline float& ResultXAt(Velunis& v, int col) { return v.study.ResultX[static_cast<size_t>(col - kFirstPlotColumn)]; }
inline float& ResultYAt(Velunis& v, int col) { return v.study.ResultY[static_cast<size_t>(col - kFirstPlotColumn)]; }

// ErrorDY grows to the largest local jump seen at a result.
inline void RaiseErrorDY(Velunis& v, float jump) {
    if (jump > v.study.ErrorDY) v.study.ErrorDY = jump;
}

// The sampled column a result at x is reported at: the first at or after
// it (a result between two samples is found at the second), kept within
// [first, last].
inline int SampledColumnAtOrAfter(const ProgramState& s, double x, int first, int last) {
    const double at = (x * static_cast<double>(s.UnitPixels) / s.XUnit + s.OriginX - kFirstPlotColumn) / s.PlotStep;
    const int col = kFirstPlotColumn + s.PlotStep * static_cast<int>(std::ceil(at - 1e-6));
    return std::clamp(col, first, last);
}

// A column for a result the sweep reports at the sampled column `col`, the
// result tables holding one per column: `preferred` (col or one before it)
// when free, else the nearest free one before it, else one between col and
// the next sampled column (the sweep has not reset those); for a marked
// result one the drawing did not mark "N". -1 when none is left.
inline int FreeResultColumn(const Velunis& v, const std::vector<bool>& taken, int slot, int col, int preferred,
                            bool marked) {
    auto usable = [&](int k) {
        return k >= kFirstPlotColumn && k <= kLastPlotColumn && !taken[static_cast<size_t>(k - kFirstPlotColumn)] &&
               (!marked || v.samples.SampleMark(slot, k) != 'N');
    };
    preferred = std::clamp(preferred, kFirstPlotColumn, col);
    for (int k = preferred; k >= kFirstPlotColumn; --k) {
        if (usable(k)) return k;
    }
    for (int k = col + 1; k < col + v.state.PlotStep; ++k) {
        if (usable(k)) return k;
    }
    for (int k = preferred + 1; k <= col; ++k) {
        if (usable(k)) return k;
    }
    return -1;
}

// ErrorDX grows to the largest distance from a listed x to the bracket that
// proves its result, shown rounded up.
inline void RaiseErrorDX(Velunis& v, double needed) {
    if (needed > v.study.ErrorDX) v.study.ErrorDX = BoundForDisplay(static_cast<float>(needed));
}

}  // namespace velunis
