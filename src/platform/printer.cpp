// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/printer.h"

#include <cerrno>
#include <cstring>

#include "platform/output_file.h"

namespace velunis {

Printer::~Printer() {
    if (file_ != nullptr && file_ != stdout) std::fclose(file_);
}

bool Printer::Send(std::string_view bytes) {
    sent_.append(bytes);
    if (path_.empty()) return true;
    auto fail = [this]() {
        if (error_.empty()) {
            error_ =
                (path_ == "-" ? std::string("standard output") : PathForMessage(path_)) + ": " + std::strerror(errno);
        }
        return false;
    };
    if (file_ == nullptr) {
        // Appended, never truncated or replaced: a file or a device; "-" is
        // standard output.
        file_ = path_ == "-" ? stdout : std::fopen(path_.c_str(), "ab");
        if (file_ == nullptr) return fail();
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return fail();
    // A printer that stops taking bytes must fail this write, not a later one.
    if (std::fflush(file_) != 0) return fail();
    return true;
}

}  // namespace velunis
