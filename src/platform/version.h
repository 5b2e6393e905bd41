// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace velunis {

// The program's version ("0.1.0"), the project's in CMakeLists.txt. Only
// version.cpp is given it, so a new version recompiles that file alone.
extern const char kVersion[];

}  // namespace velunis
