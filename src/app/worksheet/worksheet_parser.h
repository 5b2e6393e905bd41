// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/worksheet/worksheet.h"

namespace velunis {

// A mistake in a worksheet file: where it is (line and column from 1, in
// characters) and, in Catalan, what was expected there.
struct WorksheetError : std::runtime_error {
    WorksheetError(int line_no, int column_no, const std::string& what)
        : std::runtime_error(what), line(line_no), column(column_no) {}
    int line;
    int column;
};

// Reads a worksheet (UTF-8; a leading byte order mark is skipped):
//
//   títol: Estudi de funcions        the sheets' heading (optional)
//   perfil: VGA                      VGA, EGA, CGA1 or CGA2 (optional)
//   exercici: Arrels i extrems       each exercise starts so, with its title
//   F = X^3-3*X                      functions F to J, as typed in the form
//   X = -3 3                         left, right (and unit) of the X axis
//   Y = -4 4 1                       lower, upper (and unit) of the Y axis
//   estudis: arrels, màxims, integral -1 1
//   derivada: 2                      one study on a line of its own
//
// "#" starts a comment; keys take ":" or "=". Everything the form or a
// study's prompt would refuse is refused here, with the first mistake
// thrown as WorksheetError.
Worksheet ParseWorksheet(std::string_view text);

// "línia L, columna C: what".
std::string WorksheetErrorText(const WorksheetError& e);

}  // namespace velunis
