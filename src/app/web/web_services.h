// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <string_view>

#include "core/program_state.h"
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

// The form's eleven texts in the page's browser storage, so a reload or a
// discarded tab keeps the work: kept after every key of the form, put back
// when the form starts (Handoffs::KeepForm and RestoreForm).
void KeepFormInPage(const ProgramState& s);
bool RestoreFormFromPage(ProgramState& s);

}  // namespace velunis
