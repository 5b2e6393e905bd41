// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <ctime>
#include <optional>
#include <string>

namespace velunis {

// The date a print job's PDF carries, in the forms its writers want. It is
// now, in local time; when SOURCE_DATE_EPOCH is set (a reproducible run:
// the same job gives the same bytes) it is that moment, in UTC.
struct PrintDate {
    std::string iso;    // 2027-01-04T19:50:00, with "Z" in UTC (cairo's metadata)
    std::string pdf;    // D:20270104195000, with "Z" in UTC (a PDF date)
    std::string shown;  // 04/01/2027 19:50, in the title
};
PrintDate PrintDateNow();

// SOURCE_DATE_EPOCH as a moment, when it is set to a whole number of
// seconds: every dated output of a reproducible run takes it.
std::optional<std::time_t> SourceDateEpoch();

// The PDF's title: "Velunis: impressió del " and the date as shown.
std::string PrintTitle(const PrintDate& date);

}  // namespace velunis
