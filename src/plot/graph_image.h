// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// Leaving the graph and coming back to it: the graphics mode of the
// profile, the graph kept in the image buffers, or redrawn from the
// samples when the image is not kept.
void EnterGraphMode(Velunis& v);
void SaveGraphImage(Velunis& v);
void RestoreGraphImage(Velunis& v);

// The colour of the next curve in the drawing order.
int16_t NextCurveColour(const ProgramState& s, int16_t colour);
// The colour before the first curve.
int16_t FirstCurveColourBase(const ProgramState& s);

}  // namespace velunis
