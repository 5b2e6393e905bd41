// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/printer.h"

namespace velunis {

Printer::~Printer() {
    if (file_ != nullptr) std::fclose(file_);
}

bool Printer::Send(std::string_view bytes) {
    sent_.append(bytes);
    if (path_.empty()) return true;
    if (file_ == nullptr) {
        file_ = std::fopen(path_.c_str(), "ab");
        if (file_ == nullptr) return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return false;
    // A printer that stops taking bytes must fail this write, not a later one.
    return std::fflush(file_) == 0;
}

}  // namespace velunis
