// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>

#include "app/desktop/command_line.h"
#include "app/desktop/run.h"

namespace velunis {

// The PDFs of a run's print jobs, rendered through cairo: all of them in
// --pdf PATH, or in the window without a printer one file per job in the
// user's documents folder, its place shown on the prompt line until a key.
// None for other runs.
std::unique_ptr<JobPdfs> JobPdfsOf(const RunOptions& options);

}  // namespace velunis
