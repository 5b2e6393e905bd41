// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace velunis {

// The printer port: bytes appended to a file or device ("-": standard
// output). Without a path the bytes are kept in memory (headless runs and
// tests read them back).
class Printer {
public:
    explicit Printer(std::string path = {}) : path_(std::move(path)) {}
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Sends the bytes; false when the printer cannot take them.
    bool Send(std::string_view bytes);
    const std::string& Sent() const { return sent_; }
    const std::string& Path() const { return path_; }
    // The first failure, as "PATH: reason"; empty while there is none.
    const std::string& Error() const { return error_; }

    // The column the printer's head stands at, for the print zones.
    int column = 1;

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string sent_;
    std::string error_;
};

}  // namespace velunis
