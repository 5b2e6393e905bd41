// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <string_view>

namespace velunis {

// Files the program writes: dumps, screenshots, PDFs.
//
// A path that names a regular file, or nothing yet, gets the bytes through
// a temporary file in the same folder that is then renamed over it, so a
// reader never sees half a file and a failed write leaves the old one; the
// new file keeps the old one's owner (when root writes it) and permission
// bits. A symbolic link is followed to the file it names, which is replaced
// the same way in its own folder. A folder that takes no new file, holding
// a file that may be written, gets the bytes written into that file in
// place. Anything else is written through and left in place: a device, a
// FIFO, and "-", standard output.
//
// False, with `error` as "PATH: reason", when the bytes cannot all be written.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);

// Writes `bytes` as a new file in `folder` (empty: the current one) named
// `name`, or with "-2", "-3"... before its extension when that name is
// taken; never replaces or follows anything already there, whoever made it
// in the meantime. `made` gets the path; false, with `error`, when it
// cannot be made.
bool WriteNewFile(const std::string& folder, const std::string& name, std::string_view bytes, std::string& made,
                  std::string& error);

// `path` for a one-line message: control characters as \n, \t, \xHH.
std::string PathForMessage(const std::string& path);

// Whether a later WriteOutputFile to `path` replaces what an earlier one
// wrote (a regular file, or nothing yet); false for a stream such as a
// pipe, a terminal or standard output, which can take a whole file once.
bool OutputCanBeRewritten(const std::string& path);

// Whether two paths name the same file: the same device and inode when
// both exist ("-" is standard output), the same absolute path otherwise,
// a dangling symbolic link standing for the path it names.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace velunis
