// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/platform.h"

namespace velunis {

// F10's shell window: a page cannot run a command interpreter, so the text
// page says so and any key brings the form back.
void ShowNoShell(Platform& io);

// The screen after the program ends; returns at the next key.
void ShowProgramEnded(Platform& io);

// Each print job as a PDF the page offers as a download, named
// velunis-YYYYMMDD-HHMMSS.pdf as the desktop's.
class PdfDownloads {
public:
    // Called with everything the printer received so far.
    void JobEnded(std::string_view printer_bytes_so_far);

private:
    size_t rendered_ = 0;
};

}  // namespace velunis
