// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <nlohmann/json.hpp>

#include "core/velunis.h"

namespace velunis {

// The program state as one JSON object keyed by the program's own names,
// plus Beeps and VirtualMs. Floats are written so that they read back to
// the same float.
nlohmann::json StateJson(Velunis& v);

}  // namespace velunis
