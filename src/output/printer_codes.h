#pragma once
#include <cstdint>

namespace velunis {

// ESC/P control bytes the print job sends.
constexpr char kEsc = 27;
constexpr char kShiftOut = 14;        // SO: the rest of the line in double width
constexpr char kTab = 9;              // TAB: to the next tab stop
constexpr char kEscTabStops = 'D';    // ESC D n1 n2 ... NUL: horizontal tab stops
constexpr char kEscDoubleStrike = 'G';   // ESC G: double-strike printing on
constexpr char kEscEmphasized = 'E';     // ESC E: emphasized printing on

}  // namespace velunis
