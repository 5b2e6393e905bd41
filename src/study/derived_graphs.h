// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>

#include "core/velunis.h"

namespace velunis {

// The derived function a derived-graph study leaves for its final screen:
// its values are in ResultY, and its mark by plot column tells where it has
// none ('N'; blank where it has one). The integral function also keeps the
// x it starts from, for the screen's formula.
struct DerivedGraph {
    std::array<char, kPlotColumns> marks;
    float start_x = 0;

    DerivedGraph() { marks.fill(' '); }
    char& Mark(int column) { return marks[static_cast<size_t>(column - kFirstPlotColumn)]; }
    char Mark(int column) const { return marks[static_cast<size_t>(column - kFirstPlotColumn)]; }
};

// The pieces of a derived graph are drawn only where one of their ends
// lies on the virtual canvas.
inline bool RowOnCanvas(float row) { return row >= 0.0f && row <= 400.0f; }

// After "|Continua Menú": C gives a clean screen with the title (by
// ChosenOption), the axes and the derived function alone in MarkerColour,
// AbortFlag 0; M leaves it as it is with AbortFlag 1.
void ShowDerivedGraph(Velunis& v, const DerivedGraph& graph);

}  // namespace velunis
