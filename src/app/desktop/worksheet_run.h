// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "app/desktop/command_line.h"

namespace velunis {

// `velunis --worksheet FILE --pdf KEY.pdf --student-pdf SHEET.pdf`: reads
// the worksheet, runs each exercise headless and writes the two PDFs (or
// the one asked for). Returns the exit status: 0, or 2 with `error` set for
// an unreadable or bad worksheet (nothing written then), the same file
// named twice, or a PDF that cannot be written. The PDFs' date is
// SOURCE_DATE_EPOCH when it is set, so a build can make the same bytes.
int RunWorksheet(const RunOptions& options, std::string& error);

}  // namespace velunis
