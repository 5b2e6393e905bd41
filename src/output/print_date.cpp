// SPDX-License-Identifier: GPL-2.0-or-later
#include "output/print_date.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace velunis {

// Turns one moment, fixed by the environment or read from the clock, into three strings made from
// the same broken-down time, so that they cannot disagree. An epoch that does not parse counts as
// unset, and the current local time is used.
std::optional<std::time_t> SourceDateEpoch() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr || *epoch == '\0') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // errno catches a number too large and *end any trailing text: "12x" stops at the x and is
    // refused, while "0" is accepted.
    if (errno != 0 || *end != '\0' || seconds < 0) return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

PrintDate PrintDateNow() {
    const std::optional<std::time_t> epoch = SourceDateEpoch();
    const bool utc = epoch.has_value();
    const std::time_t when = epoch.value_or(std::time(nullptr));
    std::tm t{};
    if (utc) {
        gmtime_r(&when, &t);
    } else {
        localtime_r(&when, &t);
    }
    char iso[32];
    char pdf[32];
    char shown[32];
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S", &t);
    std::strftime(pdf, sizeof pdf, "D:%Y%m%d%H%M%S", &t);
    std::strftime(shown, sizeof shown, "%d/%m/%Y %H:%M", &t);
    const std::string zone = utc ? "Z" : "";
    return {iso + zone, pdf + zone, shown};
}

std::string PrintTitle(const PrintDate& date) { return "Velunis: impressió del " + date.shown; }

}  // namespace velunis
