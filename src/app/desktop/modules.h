// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <string>

#include "output/pdf/pdf_output.h"
#include "platform/frontend.h"
#include "platform/window/window_frontend.h"

namespace velunis {

// The parts of the program with large libraries of their own, loaded only
// by a run that uses them: velunis-window.so (SDL2 and the display and
// sound libraries) and velunis-pdf.so (cairo). Each is looked up beside the
// program (a build folder), then in the folder the installation gives it
// (relative to the program, so any prefix works), and stays loaded to the
// end of the run.

// The window; null with `error` set when the module cannot be loaded or the
// window cannot open.
std::unique_ptr<Frontend> OpenWindowModule(const WindowOptions& options, std::string& error);

// A renderer that loads velunis-pdf.so at its first job; a module that
// cannot be loaded makes every job fail with the reason.
PdfRenderer ModulePdfRenderer();

}  // namespace velunis
