// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/interval_functions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velunis {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The doubles nearest these reals; their neighbours enclose them.
constexpr double kHalfPiNear = 1.5707963267948966;
constexpr double kTwoPiNear = 6.283185307179586;
constexpr double kPiNear = 3.141592653589793;
constexpr double kLn10Near = 2.302585092994046;
// The kernels' ends, as the program's floats.
constexpr double kProgramHalfPi = static_cast<double>(1.570796f);

Interval Near(double v) { return {RoundDown(v), RoundUp(v)}; }
Interval Ln10() { return Near(kLn10Near); }

// P/180, the degree functions' factor, and 180/P, the inverse ones'.
Interval DegreeFactor() {
    bool unused = false;
    return Divide(Interval::Point(kProgramPi), Interval::Point(180), unused);
}
Interval InverseDegreeFactor() {
    bool unused = false;
    return Divide(Interval::Point(180), Interval::Point(kProgramPi), unused);
}

Interval Reciprocal(Interval a, bool& by_zero) { return Divide(Interval::Point(1), a, by_zero); }

// Whether x may hold offset + k period for a whole k: the offset and the
// period are the doubles nearest their reals (within 2.5e-16 of them, for
// pi/2, pi and 2 pi), and offset + k period is rounded twice, so a candidate is
// within 4e-16 (1 + |k| + |candidate|) of the real point; one that near
// counts as held. A margin much wider would leave TAN without a bound on
// thousands of doubles beside each pole. Beyond 2^40 no reduction is
// trusted.
bool MayHoldPeriodicPoint(Interval x, double offset, double period) {
    if (!x.IsBounded() || x.Magnitude() > 0x1p40 || x.hi - x.lo >= period) return true;
    const double k0 = std::floor((x.lo - offset) / period);
    for (double k = k0 - 1; k <= k0 + 2; ++k) {
        const double p = offset + k * period;
        const double margin = 4e-16 * (1 + std::fabs(k) + std::fabs(p));
        // The candidates rise by a period, their margins by far less: once
        // one lies above x, so do the rest.
        if (p > x.hi + margin) return false;
        if (p >= x.lo - margin) return true;
    }
    return false;
}

Interval ClampUnit(Interval r) { return {std::max(r.lo, -1.0), std::min(r.hi, 1.0)}; }

// sin over x: the ends' values, and 1 or -1 where x holds a crest.
Interval Sine(Interval x) {
    if (x.IsEmpty()) return x;
    if (!x.IsBounded() || x.hi - x.lo >= kTwoPiNear) return {-1, 1};
    const Interval ends = Hull(Widened(std::sin(x.lo)), Widened(std::sin(x.hi)));
    Interval r = ends;
    if (MayHoldPeriodicPoint(x, kHalfPiNear, kTwoPiNear)) r.hi = 1;
    if (MayHoldPeriodicPoint(x, -kHalfPiNear, kTwoPiNear)) r.lo = -1;
    return ClampUnit(r);
}

Interval Cosine(Interval x) {
    if (x.IsEmpty()) return x;
    if (!x.IsBounded() || x.hi - x.lo >= kTwoPiNear) return {-1, 1};
    Interval r = Hull(Widened(std::cos(x.lo)), Widened(std::cos(x.hi)));
    if (MayHoldPeriodicPoint(x, 0, kTwoPiNear)) r.hi = 1;
    if (MayHoldPeriodicPoint(x, kPiNear, kTwoPiNear)) r.lo = -1;
    return ClampUnit(r);
}

// tan rises between its poles at pi/2 + k pi, where it has no value.
// Near a pole the margin of the periodic points is wider than the doubles
// there; cos of one sign at both ends of x, with no turn of cos (k pi)
// between, shows that none lies in x (the library's cos keeps its relative
// error near its zeros).
bool CosineKeepsSign(Interval x) {
    if (!x.IsBounded() || x.Magnitude() > 0x1p40 || x.hi - x.lo >= kHalfPiNear) return false;
    if (MayHoldPeriodicPoint(x, 0, kPiNear)) return false;
    const Interval lo = Widened(std::cos(x.lo));
    const Interval hi = Widened(std::cos(x.hi));
    return (lo.lo > 0 && hi.lo > 0) || (lo.hi < 0 && hi.hi < 0);
}

Interval Tangent(Interval x, EnclosureFlags& flags) {
    if (x.IsEmpty()) return x;
    if (MayHoldPeriodicPoint(x, kHalfPiNear, kPiNear) && !CosineKeepsSign(x)) {
        flags.maybe_undefined = true;
        return Interval::Whole();
    }
    return Widened(std::tan(x.lo), std::tan(x.hi));
}

// The part of a within [-1, 1], the domain of the inverse sine and cosine.
Interval UnitPart(Interval a, EnclosureFlags& flags) {
    if (a.lo < -1 || a.hi > 1) flags.maybe_undefined = true;
    return Intersect(a, {-1, 1});
}

// asin over a; its kernel gives the program's float ends at a = 1 and -1
// instead of the limits, so those points count too.
Interval Arcsine(Interval a, EnclosureFlags& flags, bool degrees) {
    const Interval part = UnitPart(a, flags);
    if (part.IsEmpty()) return part;
    Interval r = Widened(std::asin(part.lo), std::asin(part.hi));
    if (degrees) r = r * InverseDegreeFactor();
    const double end = degrees ? 90.0 : kProgramHalfPi;
    if (part.hi == 1) r = Hull(r, Interval::Point(end));
    if (part.lo == -1) r = Hull(r, Interval::Point(-end));
    if (part.hi == 1 || part.lo == -1) flags.maybe_jump = true;
    return r;
}

// acos over a, as its kernel makes it: arctan(sqrt(1 - a^2) / a), which is
// acos a for a > 0 and acos a - pi for a < 0, where the kernel adds P (or
// 180 degrees) instead of pi; the float end at a = 0. So it jumps, by a
// little, at 0.
Interval Arccosine(Interval a, EnclosureFlags& flags, bool degrees) {
    const Interval part = UnitPart(a, flags);
    if (part.IsEmpty()) return part;
    Interval r = Interval::Empty();
    if (part.hi > 0) {
        Interval positive = Widened(std::acos(part.hi), std::acos(std::max(part.lo, 0.0)));
        if (degrees) positive = positive * InverseDegreeFactor();
        r = Hull(r, positive);
    }
    if (part.lo < 0) {
        const Interval turn = Widened(std::acos(std::min(part.hi, 0.0)), std::acos(part.lo)) - PiInterval();
        r = Hull(r, degrees ? turn * InverseDegreeFactor() + Interval::Point(180) : turn + Interval::Point(kProgramPi));
    }
    if (part.Contains(0)) {
        r = Hull(r, Interval::Point(degrees ? 90.0 : kProgramHalfPi));
        if (!part.IsPoint()) flags.maybe_jump = true;
    }
    return r;
}

// The part of a above 0, the logarithms' domain; an end at 0 or below
// makes the lower side unbounded.
Interval PositivePart(Interval a, EnclosureFlags& flags) {
    if (a.lo <= 0) flags.maybe_undefined = true;
    if (a.hi <= 0) return Interval::Empty();
    return {std::max(a.lo, 0.0), a.hi};
}

Interval Logarithm(Interval a, EnclosureFlags& flags, double (*log)(double)) {
    const Interval part = PositivePart(a, flags);
    if (part.IsEmpty()) return part;
    return {part.lo > 0 ? Below(log(part.lo), kLibraryUlps) : -kInf, Above(log(part.hi), kLibraryUlps)};
}

double Log(double v) { return std::log(v); }
double Log10(double v) { return std::log10(v); }
double Exp(double v) { return std::exp(v); }
double Exp10(double v) { return std::pow(10.0, v); }

// A rising function that is never below 0.
Interval RisingPositive(Interval a, double (*f)(double)) {
    if (a.IsEmpty()) return a;
    return {std::max(0.0, Below(f(a.lo), kLibraryUlps)), Above(f(a.hi), kLibraryUlps)};
}

// 1 / sqrt(1 - a^2) over the unit part of a, the inverse sine's slope;
// unbounded at the ends, where it has none.
Interval ArcsineSlope(Interval part, EnclosureFlags& flags) {
    const Interval w = Intersect(Interval::Point(1) - Square(part), {0, kInf});
    bool by_zero = false;
    const Interval r = Reciprocal(SquareRoot(w), by_zero);
    if (by_zero) flags.maybe_no_slope = flags.maybe_no_second = true;
    return r.IsEmpty() ? Interval{1, kInf} : r;  // only the ends: no slope there at all
}

DerivativeEnclosure ArcsineDerivatives(Interval a, EnclosureFlags& flags, double sign, bool degrees) {
    EnclosureFlags domain;
    const Interval part = UnitPart(a, domain);
    if (part.IsEmpty()) return {part, part};
    const Interval r = ArcsineSlope(part, flags);
    bool unused = false;
    Interval first = r;
    Interval second = part * IntegerPower(r, 3, unused);
    if (degrees) {
        first = first * InverseDegreeFactor();
        second = second * InverseDegreeFactor();
    }
    return {Interval::Point(sign) * first, Interval::Point(sign) * second};
}

DerivativeEnclosure LogDerivatives(Interval a, EnclosureFlags&, bool decimal) {
    EnclosureFlags domain;
    const Interval part = PositivePart(a, domain);
    if (part.IsEmpty()) return {part, part};
    bool unused = false;
    Interval first = Reciprocal(part, unused);
    Interval second = -Square(first);
    if (decimal) {
        first = Divide(first, Ln10(), unused);
        second = Divide(second, Ln10(), unused);
    }
    return {first, second};
}

}  // namespace

namespace interval_rules {

Interval SineRadians(Interval a, EnclosureFlags&) { return Sine(a); }
Interval SineDegrees(Interval a, EnclosureFlags&) { return Sine(a * DegreeFactor()); }
Interval CosineRadians(Interval a, EnclosureFlags&) { return Cosine(a); }
Interval CosineDegrees(Interval a, EnclosureFlags&) { return Cosine(a * DegreeFactor()); }
Interval TangentRadians(Interval a, EnclosureFlags& flags) { return Tangent(a, flags); }
Interval TangentDegrees(Interval a, EnclosureFlags& flags) { return Tangent(a * DegreeFactor(), flags); }
Interval ArcsineRadians(Interval a, EnclosureFlags& flags) { return Arcsine(a, flags, false); }
Interval ArcsineDegrees(Interval a, EnclosureFlags& flags) { return Arcsine(a, flags, true); }
Interval ArccosineRadians(Interval a, EnclosureFlags& flags) { return Arccosine(a, flags, false); }
Interval ArccosineDegrees(Interval a, EnclosureFlags& flags) { return Arccosine(a, flags, true); }
Interval ArctangentRadians(Interval a, EnclosureFlags&) {
    if (a.IsEmpty()) return a;
    return Widened(std::atan(a.lo), std::atan(a.hi));
}
Interval ArctangentDegrees(Interval a, EnclosureFlags& flags) {
    return ArctangentRadians(a, flags) * InverseDegreeFactor();
}
Interval Absolute(Interval a, EnclosureFlags&) {
    if (a.IsEmpty()) return a;
    return {a.Mignitude(), a.Magnitude()};
}
Interval NaturalLog(Interval a, EnclosureFlags& flags) { return Logarithm(a, flags, Log); }
Interval DecimalLog(Interval a, EnclosureFlags& flags) { return Logarithm(a, flags, Log10); }
Interval PowerOfTen(Interval a, EnclosureFlags&) { return RisingPositive(a, Exp10); }
Interval Exponential(Interval a, EnclosureFlags&) { return RisingPositive(a, Exp); }

}  // namespace interval_rules

namespace derivative_rules {

DerivativeEnclosure SineRadians(Interval a, Interval fa, EnclosureFlags&) { return {Cosine(a), -fa}; }
DerivativeEnclosure SineDegrees(Interval a, Interval fa, EnclosureFlags&) {
    const Interval d = DegreeFactor();
    return {d * Cosine(a * d), -(Square(d) * fa)};
}
DerivativeEnclosure CosineRadians(Interval a, Interval fa, EnclosureFlags&) { return {-Sine(a), -fa}; }
DerivativeEnclosure CosineDegrees(Interval a, Interval fa, EnclosureFlags&) {
    const Interval d = DegreeFactor();
    return {-(d * Sine(a * d)), -(Square(d) * fa)};
}
// (tan)' = 1 + tan^2, (tan)'' = 2 tan (1 + tan^2).
DerivativeEnclosure TangentRadians(Interval, Interval fa, EnclosureFlags&) {
    const Interval s = Interval::Point(1) + Square(fa);
    return {s, Interval::Point(2) * fa * s};
}
DerivativeEnclosure TangentDegrees(Interval, Interval fa, EnclosureFlags&) {
    const Interval d = DegreeFactor();
    const Interval s = Interval::Point(1) + Square(fa);
    return {d * s, Interval::Point(2) * Square(d) * fa * s};
}
DerivativeEnclosure ArcsineRadians(Interval a, Interval, EnclosureFlags& flags) {
    return ArcsineDerivatives(a, flags, 1, false);
}
DerivativeEnclosure ArcsineDegrees(Interval a, Interval, EnclosureFlags& flags) {
    return ArcsineDerivatives(a, flags, 1, true);
}
DerivativeEnclosure ArccosineRadians(Interval a, Interval, EnclosureFlags& flags) {
    return ArcsineDerivatives(a, flags, -1, false);
}
DerivativeEnclosure ArccosineDegrees(Interval a, Interval, EnclosureFlags& flags) {
    return ArcsineDerivatives(a, flags, -1, true);
}
// (atan)' = 1 / (1 + a^2), (atan)'' = -2a / (1 + a^2)^2.
DerivativeEnclosure ArctangentRadians(Interval a, Interval, EnclosureFlags&) {
    bool unused = false;
    const Interval first = Reciprocal(Interval::Point(1) + Square(a), unused);
    return {first, Interval::Point(-2) * a * Square(first)};
}
DerivativeEnclosure ArctangentDegrees(Interval a, Interval fa, EnclosureFlags& flags) {
    const DerivativeEnclosure r = ArctangentRadians(a, fa, flags);
    const Interval f = InverseDegreeFactor();
    return {r.first * f, r.second * f};
}
// |a| has a kink at 0: there the slopes of both sides, and no second
// derivative.
DerivativeEnclosure Absolute(Interval a, Interval, EnclosureFlags& flags) {
    if (a.lo > 0) return {Interval::Point(1), Interval::Point(0)};
    if (a.hi < 0) return {Interval::Point(-1), Interval::Point(0)};
    flags.maybe_no_slope = flags.maybe_no_second = true;
    // With 0 at an end, the slope is that of the side it has: the kink has
    // none (what a one-sided length beside it needs to see h monotone).
    if (a.lo == 0) return {Interval::Point(1), Interval::Point(0)};
    if (a.hi == 0) return {Interval::Point(-1), Interval::Point(0)};
    return {{-1, 1}, Interval::Whole()};
}
DerivativeEnclosure NaturalLog(Interval a, Interval, EnclosureFlags& flags) { return LogDerivatives(a, flags, false); }
DerivativeEnclosure DecimalLog(Interval a, Interval, EnclosureFlags& flags) { return LogDerivatives(a, flags, true); }
DerivativeEnclosure PowerOfTen(Interval, Interval fa, EnclosureFlags&) {
    const Interval first = fa * Ln10();
    return {first, first * Ln10()};
}
DerivativeEnclosure Exponential(Interval, Interval fa, EnclosureFlags&) { return {fa, fa}; }

}  // namespace derivative_rules

namespace {

// a^b for a > 0 part and an interval b: a^b is monotone in each, so its
// extremes are at the corners.
Interval PositivePower(Interval a, Interval b, EnclosureFlags& flags) {
    if (a.IsEmpty() || b.IsEmpty()) return Interval::Empty();
    if (a.lo == 0 && b.lo < 0) flags.maybe_undefined = true;  // 0 to a negative power
    if (a.IsPoint() && a.lo == 0) {
        if (b.hi < 0) return Interval::Empty();
        Interval r = b.hi > 0 ? Interval::Point(0) : Interval::Empty();
        if (b.Contains(0)) r = Hull(r, Interval::Point(1));
        return r;
    }
    double lo = kInf;
    double hi = -kInf;
    for (const double base : {a.lo, a.hi}) {
        for (const double exponent : {b.lo, b.hi}) {
            const double p = std::pow(base, exponent);
            const bool exact = base == 0 || std::isinf(base) || exponent == 0 || base == 1;
            lo = std::min(lo, exact ? p : Below(p, kLibraryUlps));
            hi = std::max(hi, exact ? p : Above(p, kLibraryUlps));
        }
    }
    return {std::max(lo, 0.0), hi};
}

}  // namespace

Interval RealPower(Interval a, Interval b, EnclosureFlags& flags) {
    if (a.IsEmpty() || b.IsEmpty()) return Interval::Empty();
    if (b.IsPoint() && b.lo == std::trunc(b.lo) && std::fabs(b.lo) < 0x1p62) {
        bool by_zero = false;
        const Interval r = IntegerPower(a, static_cast<long>(b.lo), by_zero);
        if (by_zero) flags.maybe_undefined = true;
        return r;
    }
    Interval r = Interval::Empty();
    const Interval positive = Intersect(a, {0, kInf});
    r = Hull(r, PositivePower(positive, b, flags));
    if (a.lo < 0) {
        // A negative base has a value at the whole exponents of b only.
        flags.maybe_undefined = true;
        const double first = std::ceil(b.lo);
        const double last = std::floor(b.hi);
        if (first <= last) {
            const Interval magnitude{a.hi >= 0 ? 0.0 : -a.hi, -a.lo};
            const Interval m = PositivePower(magnitude, {first, last}, flags);
            r = Hull(r, Hull(m, -m));
        }
    }
    return r;
}

}  // namespace velunis
