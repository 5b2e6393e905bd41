// SPDX-License-Identifier: GPL-2.0-or-later
// The entry of velunis-window.so, the window as a module the program loads
// only for a window run: a headless run then starts without SDL and the
// display and sound libraries it brings.
#include <exception>
#include <string>

#include "platform/window/window_entry.h"
#include "platform/window/window_frontend.h"

extern "C" __attribute__((visibility("default"))) velunis::Frontend* velunis_open_window(
    const velunis::WindowOptions* options, std::string* error) {
    try {
        return velunis::MakeWindowFrontend(*options).release();
    } catch (const std::exception& e) {
        *error = e.what();
        return nullptr;
    }
}
