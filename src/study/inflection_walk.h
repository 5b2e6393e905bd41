// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

struct InflectionWalkResult {
    bool found = false;   // a change of concavity lies between start and last
    int last = 0;         // the column where the walk ended; the sweep goes on from here
    int xcol = 0;         // the column whose x is the inflection point's abscissa
};

// Walks forward from `start` over the samples of the study function while
// the second difference keeps changing sign. Whether the curve is continuous
// there is for the caller to settle on the function itself.
// Never reads beyond the last plot column: the walk ends there.
InflectionWalkResult InflectionWalk(Velunis& v, int start);

}  // namespace velunis
