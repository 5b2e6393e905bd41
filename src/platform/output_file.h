// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <string_view>

namespace velunis {

// Files the program writes: dumps, screenshots, PDFs.
//
// A path that names a regular file, or nothing yet, gets the bytes through
// a temporary file in the same folder that is then renamed over it, so a
// reader never sees half a file and a failed write leaves the old one.
// Anything else is written through and left in place: a device, a FIFO,
// the target of a symbolic link, and "-", standard output. The program
// never removes or replaces a path it did not create.
//
// False, with `error` as "PATH: reason", when the bytes cannot all be written.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);

// Whether a later WriteOutputFile to `path` replaces what an earlier one
// wrote (a regular file, or nothing yet); false for a stream such as a
// pipe, a terminal or standard output, which can take a whole file once.
bool OutputCanBeRewritten(const std::string& path);

// Whether two paths name the same file: the same device and inode when
// both exist ("-" is standard output), the same absolute path otherwise.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace velunis
