// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace velunis {

// Plot columns index every table of the graph.
constexpr int kFirstPlotColumn = 20;
constexpr int kLastPlotColumn = 620;
constexpr int kPlotColumns = kLastPlotColumn - kFirstPlotColumn + 1;
constexpr int kFirstSlot = 7;  // function F
constexpr int kLastSlot = 11;  // function J

// The sample store: the value of every drawn function at every plot column
// and its mark ("N": no value; the studies add their result letters).
struct SampleStore {
    std::array<std::array<float, kPlotColumns>, 5> values{};
    std::array<std::array<char, kPlotColumns>, 5> marks{};

    // Drawing state, kept for the whole run so an interrupted drawing can
    // resume where it stopped.
    int16_t CurveColour = 0;
    int16_t AxisColour = 14;
    int16_t RunLength = 0;
    float PrevColumn = 0;
    float PrevRow = 0;
    float TextLength = 0;

    SampleStore() { Clear(); }
    void Clear() {
        for (auto& row : values) row.fill(0.0f);
        for (auto& row : marks) row.fill(' ');
    }
    float& SampleValue(int slot, int col) {
        return values[static_cast<size_t>(slot - kFirstSlot)][static_cast<size_t>(col - kFirstPlotColumn)];
    }
    float SampleValue(int slot, int col) const {
        return values[static_cast<size_t>(slot - kFirstSlot)][static_cast<size_t>(col - kFirstPlotColumn)];
    }
    char& SampleMark(int slot, int col) {
        return marks[static_cast<size_t>(slot - kFirstSlot)][static_cast<size_t>(col - kFirstPlotColumn)];
    }
    char SampleMark(int slot, int col) const {
        return marks[static_cast<size_t>(slot - kFirstSlot)][static_cast<size_t>(col - kFirstPlotColumn)];
    }
};

}  // namespace velunis
