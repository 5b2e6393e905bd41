// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/enclosed_function.h"

#include "expr/compiler.h"

namespace velunis {

namespace {

// Bounds f - g - offset over an interval of x and tightens the result with derivatives. The
// constructor compiles the texts once; Over then has Plain enclose the whole interval and its
// midpoint, and intersects the raw bounds with mean value forms built from both. ProvedSign reads
// a sign off such bounds.
EnclosureOrder OneMore(EnclosureOrder order) {
    return order == EnclosureOrder::Value ? EnclosureOrder::Slope : EnclosureOrder::Second;
}

// c + d * (x - m) over x: the mean value form.
Interval MeanValueForm(const Interval& c, const Interval& d, double lo, double hi, double m) {
    // Rounded outwards, so the offsets hold x - m for every x in [lo, hi].
    const Interval offsets{RoundDown(lo - m), RoundUp(hi - m)};
    return c + d * offsets;
}

}  // namespace

EnclosedFunction::EnclosedFunction(const std::string& f, const std::string& g, double offset)
    : has_g_(!g.empty()), offset_(offset) {
    float status = 0;
    std::string scratch = f;
    CompileExpression(f_, scratch, status);
    compiled_ = status == 0;
    if (has_g_) {
        scratch = g;
        CompileExpression(g_, scratch, status);
        compiled_ = compiled_ && status == 0;
    }
}

Enclosure EnclosedFunction::Plain(Interval x, EnclosureOrder order) const {
    Enclosure e = EncloseFormula(f_, x, order);
    if (has_g_) e = EnclosureDifference(e, EncloseFormula(g_, x, order));
    // The offset is constant, so the derivatives stay as they are.
    if (offset_ != 0 && !e.value.IsEmpty()) e.value = e.value - Interval::Point(offset_);
    return e;
}

Enclosure EnclosedFunction::Over(double lo, double hi, EnclosureOrder order) const {
    if (!compiled_) {
        Enclosure none;
        none.value = Interval::Empty();
        return none;
    }
    if (lo == hi) return Plain(Interval::Point(lo), order);
    // One order more than asked: the derivative that narrows the last one.
    const EnclosureOrder with = order == EnclosureOrder::Second ? order : OneMore(order);
    Enclosure e = Plain({lo, hi}, with);
    // Without a certain slope over the whole interval the mean value theorem does not apply, so
    // the raw enclosure stands.
    if (!e.SlopeCertain()) return e;
    const double m = 0.5 * lo + 0.5 * hi;
    const Enclosure at = Plain(Interval::Point(m), with);
    if (!at.CertainlyDefined()) return e;
    // For X*X-X on [0.4, 0.6], raw bounds [-0.44, -0.04] meet -0.25 + [-0.2, 0.2] * [-0.1, 0.1]
    // and become about [-0.27, -0.23].
    const Interval value = Intersect(e.value, MeanValueForm(at.value, e.first, lo, hi, m));
    if (!value.IsEmpty()) e.value = value;
    if (with == EnclosureOrder::Second && e.SecondCertain() && at.SlopeCertain()) {
        const Interval first = Intersect(e.first, MeanValueForm(at.first, e.second, lo, hi, m));
        // An empty intersection is dropped, keeping the wider slope.
        if (!first.IsEmpty()) e.first = first;
    }
    return e;
}

int ProvedSign(const Interval& v) {
    if (v.IsEmpty()) return 0;
    if (v.lo > 0) return 1;
    if (v.hi < 0) return -1;
    return 0;
}

}  // namespace velunis
