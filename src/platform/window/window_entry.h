// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "platform/frontend.h"
#include "platform/window/window_frontend.h"

// What the program looks up in velunis-window.so: MakeWindowFrontend, its
// failure as a message. The module and the program are built together, so
// C++ types cross between them.
extern "C" {
using VelunisOpenWindow = velunis::Frontend* (*)(const velunis::WindowOptions* options, std::string* error);
}
constexpr const char* kVelunisOpenWindowName = "velunis_open_window";
