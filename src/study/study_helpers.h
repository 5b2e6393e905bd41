// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"
#include "ui/continue_or_menu.h"

namespace velunis {

// The code ResultY holds at a pole found by the discontinuity study.
constexpr float LIMIT_INFINITE = 1000000.0f;

// Fills StudySlots with the non-empty function fields, F to J; gives their count.
int FillStudySlots(Velunis& v);

// The one-pixel screen column of a plot column kept (against image buffer 5)
// while the cursor line stands on it, and put back when it moves on.
void SaveColumnStrip(Velunis& v, int column);
void RestoreColumnStrip(Velunis& v, int column);

// The cursor line: from the curve point (column, VirtualY(value)) to the X
// axis, in MarkerColour.
void DrawCursorLine(Velunis& v, int column, float value);

// The study function: the slot of StudySlots(1).
int StudySlot(const Velunis& v);

}  // namespace velunis
