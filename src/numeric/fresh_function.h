// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "core/compiled_expression.h"
#include "expr/interval_evaluation.h"
#include "expr/power_form.h"

namespace velunis {

// A function of x that the numerics evaluate afresh: true with y when it
// has a value there.
using FreshValues = std::function<bool(float x, float& y)>;

// One fresh value with a bound on the rounding error its evaluation made.
struct Evaluated {
    bool defined = false;
    float y = 0;
    float error = 0;
};

// A drawn function compiled into token lists of its own, evaluated afresh
// away from the samples: h(x) = f(x) - g(x) - offset, that is a function,
// the difference of two, or a function against a typed y. The formulas are
// compiled once, when it is made.
class FreshFunction {
public:
    explicit FreshFunction(const std::string& f, const std::string& g = "", float offset = 0);
    bool Compiled() const { return compiled_; }

    // h(x) with a bound on its rounding, by the step-by-step reduction:
    // what the refinements settle a result on.
    Evaluated At(float x) const;

    // h(x) as the program evaluates a formula (its recorded program, as the
    // samples were drawn): true with y when it has a finite value there.
    bool ValueAt(float x, float& y) const;
    FreshValues Values() const {
        return [this](float x, float& y) { return ValueAt(x, y); };
    }

    // h over an interval of x: an enclosure of its values (and of its
    // derivatives, with `order`) that a result can be proved on. The
    // difference of two formulas is one enclosure, narrowed by the mean
    // value form, so that where f and g nearly agree the bound follows
    // f' - g' instead of the size of each. Raw leaves that form out: each
    // formula's enclosure as it comes, at half the cost.
    Enclosure Enclose(Interval x, EnclosureOrder order = EnclosureOrder::Value) const;
    Enclosure EncloseRaw(Interval x, EnclosureOrder order = EnclosureOrder::Value) const;

    // How h grows next to a point where it has no bound, on one side
    // (expr/power_form.h); none when the rules cannot tell.
    std::optional<PowerForm> FormNear(PowerForms& forms, int side) const;
    // And of h' there.
    std::optional<PowerForm> SlopeFormNear(PowerForms& forms, int side) const;

    // The steps of its recorded programs, what an evaluation costs.
    int ProgramSteps() const;

    // h(-x), in all of the above: a measure read from the right end of a
    // range leftwards is the measure of this one from -right to -left.
    FreshFunction Mirrored() const;

private:
    // The form of h, or of h', next to a point.
    std::optional<PowerForm> Near(PowerForms& forms, int side, bool slope) const;

    CompiledExpression f_, g_;
    bool has_g_ = false;
    bool compiled_ = false;
    float offset_ = 0;
    bool mirrored_ = false;
};

// True when |y| is no larger than what rounding alone could make of zero.
bool ZeroAtPrecision(const Evaluated& e);

}  // namespace velunis
