// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "core/velunis.h"

namespace velunis {

// The program state as one JSON object keyed by the program's own names,
// plus Beeps and VirtualMs. Floats are written so that they read back to
// the same float.
nlohmann::json StateJson(Velunis& v);

// The state as the headless runner writes it. With memory short, whatever
// fails throws std::bad_alloc and nothing else: the JSON library frees a
// document through a stack it allocates, so the document is taken apart
// first, leaf by leaf, which allocates nothing.
std::string StateJsonText(Velunis& v);

// Empties a document from its leaves up, without allocating.
void Dismantle(nlohmann::json& j) noexcept;

}  // namespace velunis
