// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <limits>
#include <string_view>

namespace velunis {

// A closed interval of reals with double endpoints, for enclosures that a
// study can rely on: every operation rounds its endpoints outward, so the
// result holds every real the exact operation gives on the operands'
// points. Infinite endpoints stand for an unbounded side; lo > hi is the
// empty interval (no value at all).
//
// The operations here are the plain ones; what the formula language
// allows (its domains, its faults) is the evaluator's business, which
// reports it with the enclosure (expr/interval_evaluation.h).
struct Interval {
    double lo = 0;
    double hi = 0;

    static constexpr Interval Point(double v) { return {v, v}; }
    static constexpr Interval Whole() {
        return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    }
    static constexpr Interval Empty() {
        return {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    }

    bool IsEmpty() const { return !(lo <= hi); }
    bool IsPoint() const { return lo == hi; }
    bool IsBounded() const;
    bool Contains(double v) const { return lo <= v && v <= hi; }
    // Upper bounds of the width and of |v| over the interval; infinite
    // when unbounded.
    double Width() const;
    double Magnitude() const;
    // The smallest |v| over the interval.
    double Mignitude() const;
    double Mid() const;
};

// The smallest interval holding both.
Interval Hull(Interval a, Interval b);
// The common part (empty when none).
Interval Intersect(Interval a, Interval b);

Interval operator-(Interval a);
Interval operator+(Interval a, Interval b);
Interval operator-(Interval a, Interval b);
Interval operator*(Interval a, Interval b);
// a / b for b without 0. With 0 in b the quotient is unbounded: b = [0, h]
// or [l, 0] gives a half line where a keeps one sign, anything else the
// whole line; `by_zero` then says that some quotient does not exist. A b
// of [0, 0] gives the empty interval.
Interval Divide(Interval a, Interval b, bool& by_zero);
// a^2, a^n and the square root of the part of a at or above 0.
Interval Square(Interval a);
Interval IntegerPower(Interval a, long n, bool& by_zero);
Interval SquareRoot(Interval a);

// The next double towards each side (the same for infinities), and a
// double moved outward by `ulps` units in its last place for the results of
// the C library's functions, which are not rounded to nearest.
double RoundDown(double v);
double RoundUp(double v);
double Below(double v, int ulps);
double Above(double v, int ulps);

// A library function's result widened to an interval by the error its
// library documents at most (kLibraryUlps).
Interval Widened(double v);
Interval Widened(double lo, double hi);

// The units in the last place by which the C library's sin, cos, tan,
// atan, asin, acos, exp, log, log10 and pow may miss the exact value:
// glibc documents at most 1 to 2 for these on the machines we build for and
// musl (the web page's library) takes them from FreeBSD's, with errors
// below 1; 4 leaves a margin for a library that is a little worse.
constexpr int kLibraryUlps = 4;

// pi and the program's P (the float 3.141593, slightly above pi) as
// intervals; P is a double exactly.
Interval PiInterval();
constexpr double kProgramPi = static_cast<double>(3.141593f);

// The decimal a formula spelt, as digits with at most one point: the
// point interval of its double when that double is the decimal exactly,
// else the double's two neighbours, between which it lies.
Interval EncloseDecimal(std::string_view digits);

}  // namespace velunis
