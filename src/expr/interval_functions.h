// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "expr/interval.h"

namespace velunis {

// What an enclosure over an interval X cannot show by its bounds alone.
// Each flag is "may": set when it cannot be ruled out on X.
struct EnclosureFlags {
    bool maybe_undefined = false;  // a domain rule may fail at some x of X
    bool beyond_single = false;    // some value may lie beyond single precision, where the program faults
    bool maybe_jump = false;       // a rule changes branch inside X, so f may jump there
    bool maybe_no_slope = false;   // f' may fail to exist at some x of X (a kink, a vertical tangent...)
    bool maybe_no_second = false;  // f'' likewise

    void Merge(const EnclosureFlags& other) {
        maybe_undefined |= other.maybe_undefined;
        beyond_single |= other.beyond_single;
        maybe_jump |= other.maybe_jump;
        maybe_no_slope |= other.maybe_no_slope;
        maybe_no_second |= other.maybe_no_second;
    }
};

// The interval rules of the functions, each exactly as the function's
// kernel in expr/function_table.h defines it over the reals (the degree
// functions with the program's P, the inverse functions with their ends
// and the arccosine's half turn of P). A rule returns what f takes on the
// part of `a` where f is defined (empty when none) and sets the flags
// for the rest.
using IntervalRule = Interval (*)(Interval a, EnclosureFlags& flags);

// f' and f'' over the part of `a` where f is defined, given `fa`, the
// enclosure of f there.
struct DerivativeEnclosure {
    Interval first;
    Interval second;
};
using DerivativeRule = DerivativeEnclosure (*)(Interval a, Interval fa, EnclosureFlags& flags);

namespace interval_rules {

Interval SineRadians(Interval a, EnclosureFlags& flags);
Interval SineDegrees(Interval a, EnclosureFlags& flags);
Interval CosineRadians(Interval a, EnclosureFlags& flags);
Interval CosineDegrees(Interval a, EnclosureFlags& flags);
Interval TangentRadians(Interval a, EnclosureFlags& flags);
Interval TangentDegrees(Interval a, EnclosureFlags& flags);
Interval ArcsineRadians(Interval a, EnclosureFlags& flags);
Interval ArcsineDegrees(Interval a, EnclosureFlags& flags);
Interval ArccosineRadians(Interval a, EnclosureFlags& flags);
Interval ArccosineDegrees(Interval a, EnclosureFlags& flags);
Interval ArctangentRadians(Interval a, EnclosureFlags& flags);
Interval ArctangentDegrees(Interval a, EnclosureFlags& flags);
Interval Absolute(Interval a, EnclosureFlags& flags);
Interval NaturalLog(Interval a, EnclosureFlags& flags);
Interval DecimalLog(Interval a, EnclosureFlags& flags);
Interval PowerOfTen(Interval a, EnclosureFlags& flags);
Interval Exponential(Interval a, EnclosureFlags& flags);

}  // namespace interval_rules

namespace derivative_rules {

DerivativeEnclosure SineRadians(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure SineDegrees(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure CosineRadians(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure CosineDegrees(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure TangentRadians(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure TangentDegrees(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure ArcsineRadians(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure ArcsineDegrees(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure ArccosineRadians(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure ArccosineDegrees(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure ArctangentRadians(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure ArctangentDegrees(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure Absolute(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure NaturalLog(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure DecimalLog(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure PowerOfTen(Interval a, Interval fa, EnclosureFlags& flags);
DerivativeEnclosure Exponential(Interval a, Interval fa, EnclosureFlags& flags);

}  // namespace derivative_rules

// The real power a^b with the language's rules: a negative base needs an
// integral exponent, 0 needs a positive one (0^0 is 1). For an exponent
// that is not one point, the negative part of the base counts at the
// integers the exponent holds (and is undefined between them).
Interval RealPower(Interval a, Interval b, EnclosureFlags& flags);

}  // namespace velunis
