// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velunis {

// A rectangle buffer of 16-bit words, indexed 0..upper_index. The layout of
// a saved rectangle inside is the platform's: word 0 its width, word 1 its
// height, then the pixels packed by the colour depth of the mode.
struct WordBuffer {
    int upper_index = -1;  // -1: not allocated
    std::vector<uint16_t> words;

    bool Allocated() const { return upper_index >= 0; }
    size_t Capacity() const { return static_cast<size_t>(upper_index + 1); }
};

}  // namespace velunis
