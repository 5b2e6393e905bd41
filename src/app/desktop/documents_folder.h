// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

namespace velunis {

// Where a window run puts the PDFs of its print jobs: the user's documents
// folder as `xdg-user-dir DOCUMENTS` names it, else the home folder (HOME,
// else the account's), else the current one, in full (empty only when even
// that cannot be known). A program started from a menu has no useful
// current folder.
std::string DocumentsFolder();

// `path` for a person to read: the home folder shown as "~", and cut to
// `width` characters by dropping the start of the folder ("..." marks the
// cut), never the file name.
std::string ShownPath(const std::string& path, size_t width);

}  // namespace velunis
