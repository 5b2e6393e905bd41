// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/value_prompt.h"

#include <string>

#include "ui/line_editor.h"
#include "platform/number_format.h"

namespace velunis {

// Reads a number on the prompt line: sets up the field, runs EditLine, parses its text and blanks
// the line, after Esc too.
float ReadNumber(Velunis& v) {
    InputField& in = v.input;
    in.InputRow = v.state.TextRows;
    in.InputColumn = in.InputFirstColumn;
    // Both ends count, so nine characters fit.
    in.InputLastColumn = in.InputFirstColumn + 8;
    in.InputText.clear();
    EditLine(v);
    const float number = ReadDecimalNumber(in.InputText);
    ClearPromptLine(v);
    return number;
}

void ClearPromptLine(Velunis& v) {
    v.io.MoveCursor(v.state.TextRows, 1);
    v.io.WriteText(std::string(40, ' '));
}

}  // namespace velunis
