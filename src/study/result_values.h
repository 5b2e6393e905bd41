// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "core/velunis.h"
#include "numeric/fresh_function.h"

namespace velunis {

// The values a study shows for a result it settled on the function itself.

// The function of a slot as the studies evaluate it afresh.
FreshFunction FreshSlot(const Velunis& v, int slot, float offset = 0);
FreshFunction FreshDifference(const Velunis& v, int f_slot, int g_slot);

// The x distance between two sampled columns.
float SampleStepX(const ProgramState& s);

// A result's x and y as listed: with the digits their bounds need.
float ShownResultX(const Velunis& v, float x);
float ShownResultY(const Velunis& v, float y);

// A value known only to within `error` (a limit): no digits below the
// error's own decimal place.
float ShownEstimate(const Velunis& v, float value, float error);

}  // namespace velunis
