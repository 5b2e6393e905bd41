// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/enclosed_sign.h"

#include <utility>
#include <vector>

namespace velunis {

namespace {

// The enclosures one range may take: a range a zero lies in is given up on
// after as many, so a sweep over the screen costs a few of them a column.
constexpr int kMaxPieces = 64;

}  // namespace

bool DerivativeSignProved(const FreshFunction& h, double lo, double hi, int order, int sign) {
    const EnclosureOrder wanted = order == 1 ? EnclosureOrder::Slope : EnclosureOrder::Second;
    std::vector<std::pair<double, double>> open{{lo, hi}};
    int budget = kMaxPieces;
    while (!open.empty()) {
        const auto [a, b] = open.back();
        open.pop_back();
        const Enclosure e = h.Enclose({a, b}, wanted);
        const bool certain = order == 1 ? e.SlopeCertain() : e.SecondCertain();
        const Interval& d = order == 1 ? e.first : e.second;
        if (certain && (sign > 0 ? d.lo > 0 : d.hi < 0)) continue;
        // Somewhere here the derivative certainly has not the sign, or h no value.
        if (e.CertainlyUndefined() || (certain && (sign > 0 ? d.hi <= 0 : d.lo >= 0))) return false;
        const double m = 0.5 * a + 0.5 * b;
        if (--budget <= 0 || !(m > a && m < b)) return false;
        open.emplace_back(m, b);
        open.emplace_back(a, m);
    }
    return true;
}

}  // namespace velunis
