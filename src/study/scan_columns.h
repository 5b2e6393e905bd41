// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>
#include <cstddef>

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

// ErrorDX grows to the largest distance from a listed x to the bracket that
// proves its result, shown rounded up.
inline void RaiseErrorDX(Velunis& v, double needed) {
    if (needed > v.study.ErrorDX) v.study.ErrorDX = BoundForDisplay(static_cast<float>(needed));
}

}  // namespace velunis
