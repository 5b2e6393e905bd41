// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/velunis.h"

namespace velunis {

// The main form: entered once from start-up; returns when the program ends.
void RunMainForm(Velunis& v);

// The start of the form that obtains the image buffers: buffers 1 to 4
// keep the graph image when KeepGraphImage is set; when they do not fit the
// run goes on without them. Returns false when not even the studies' work
// buffer can be had (the program then ends with a message).
bool AllocateImageBuffers(Velunis& v);

}  // namespace velunis
