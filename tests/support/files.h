// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Small file and shell helpers of the tests that run the binary.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velunis::testing {

// The whole content of a file ("" when it cannot be read).
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `word` as one word of a POSIX shell command line.
inline std::string Quote(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace velunis::testing
