// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/interval.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

namespace velunis {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
// Below this an error term computed by fma may itself be rounded (the
// result is subnormal or nearly so): such results are widened anyway.
constexpr double kTiny = 0x1p-960;
constexpr long kMultipliedPowers = 32;

// The rounded sum s = a + b and the sign of what it missed, by the
// error-free transformation of a sum.
int SumErrorSign(double a, double b, double s) {
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return e > 0 ? 1 : e < 0 ? -1 : 0;
}

// An operation's rounded result r of finite operands, with the sign of the
// exact result minus r, rounded to the side wanted: down when `down`.
double Directed(double r, int error_sign, bool down) {
    if (std::isinf(r)) {
        // Finite operands whose exact result overflowed: it is finite, beyond
        // the largest double.
        if (down && r > 0) return kMax;
        if (!down && r < 0) return -kMax;
        return r;
    }
    if (down) return error_sign < 0 ? RoundDown(r) : r;
    return error_sign > 0 ? RoundUp(r) : r;
}

double AddRounded(double a, double b, bool down) {
    const double s = a + b;
    if (!std::isfinite(a) || !std::isfinite(b)) return s;  // an infinite endpoint stays
    return Directed(s, std::isfinite(s) ? SumErrorSign(a, b, s) : 0, down);
}

// The product of two endpoints, where 0 times an unbounded side is 0: the
// side is no value, only the lack of a bound.
double MulRounded(double a, double b, bool down) {
    if (a == 0 || b == 0) return 0;
    const double p = a * b;
    if (!std::isfinite(a) || !std::isfinite(b)) return p;
    if (!std::isfinite(p)) return Directed(p, 0, down);
    if (std::fabs(p) < kTiny) return down ? RoundDown(p) : RoundUp(p);
    const double e = std::fma(a, b, -p);
    return Directed(p, e > 0 ? 1 : e < 0 ? -1 : 0, down);
}

double DivRounded(double a, double b, bool down) {
    if (a == 0) return 0;
    const double q = a / b;
    if (std::isinf(b)) return down ? (q > 0 ? q : RoundDown(q)) : (q < 0 ? q : RoundUp(q));
    if (!std::isfinite(a)) return q;
    if (!std::isfinite(q)) return Directed(q, 0, down);
    if (std::fabs(q) < kTiny) return down ? RoundDown(q) : RoundUp(q);
    // a - q b is exact; the exact quotient is above q when it has b's sign.
    const double r = std::fma(-q, b, a);
    const int sign = r == 0 ? 0 : ((r > 0) == (b > 0) ? 1 : -1);
    return Directed(q, sign, down);
}

// A product of endpoints rounded both ways from one rounding error.
struct BothWays {
    double down;
    double up;
};
BothWays MulBoth(double a, double b) {
    if (a == 0 || b == 0) return {0, 0};
    const double p = a * b;
    if (!std::isfinite(a) || !std::isfinite(b)) return {p, p};
    if (!std::isfinite(p)) return {Directed(p, 0, true), Directed(p, 0, false)};
    if (std::fabs(p) < kTiny) return {RoundDown(p), RoundUp(p)};
    const double e = std::fma(a, b, -p);
    return {e < 0 ? RoundDown(p) : p, e > 0 ? RoundUp(p) : p};
}

// The corners' products; a point factor has two corners, two points one.
Interval Product(Interval a, Interval b) {
    const BothWays c1 = MulBoth(a.lo, b.lo);
    if (a.IsPoint() && b.IsPoint()) return {c1.down, c1.up};
    const BothWays c2 = MulBoth(a.lo, b.hi);
    const BothWays c3 = MulBoth(a.hi, b.lo);
    if (a.IsPoint()) return {std::min(c1.down, c2.down), std::max(c1.up, c2.up)};
    if (b.IsPoint()) return {std::min(c1.down, c3.down), std::max(c1.up, c3.up)};
    const BothWays c4 = MulBoth(a.hi, b.hi);
    return {std::min({c1.down, c2.down, c3.down, c4.down}), std::max({c1.up, c2.up, c3.up, c4.up})};
}

double Ulp(double v) {
    const double m = std::fabs(v);
    return RoundUp(m) - m;
}

}  // namespace

bool Interval::IsBounded() const { return std::isfinite(lo) && std::isfinite(hi); }
double Interval::Width() const { return IsEmpty() ? 0 : RoundUp(hi - lo); }
double Interval::Magnitude() const { return IsEmpty() ? 0 : std::max(std::fabs(lo), std::fabs(hi)); }
double Interval::Mignitude() const {
    if (IsEmpty() || Contains(0)) return 0;
    return std::min(std::fabs(lo), std::fabs(hi));
}
double Interval::Mid() const {
    if (!IsBounded()) return lo == -kInf ? (hi == kInf ? 0 : hi) : lo;
    return lo / 2 + hi / 2;
}

Interval Hull(Interval a, Interval b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
}

Interval Intersect(Interval a, Interval b) {
    const Interval r{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
    return r.IsEmpty() ? Interval::Empty() : r;
}

Interval operator-(Interval a) { return a.IsEmpty() ? a : Interval{-a.hi, -a.lo}; }

Interval operator+(Interval a, Interval b) {
    if (a.IsEmpty() || b.IsEmpty()) return Interval::Empty();
    return {AddRounded(a.lo, b.lo, true), AddRounded(a.hi, b.hi, false)};
}

Interval operator-(Interval a, Interval b) { return a + (-b); }

Interval operator*(Interval a, Interval b) {
    if (a.IsEmpty() || b.IsEmpty()) return Interval::Empty();
    return Product(a, b);
}

Interval Divide(Interval a, Interval b, bool& by_zero) {
    if (a.IsEmpty() || b.IsEmpty()) return Interval::Empty();
    if (!b.Contains(0)) {
        const double c[4][2] = {{a.lo, b.lo}, {a.lo, b.hi}, {a.hi, b.lo}, {a.hi, b.hi}};
        double lo = kInf;
        double hi = -kInf;
        for (const auto& pair : c) {
            // An unbounded numerator over an unbounded divisor bounds nothing.
            if (std::isinf(pair[0]) && std::isinf(pair[1])) return Interval::Whole();
            lo = std::min(lo, DivRounded(pair[0], pair[1], true));
            hi = std::max(hi, DivRounded(pair[0], pair[1], false));
        }
        return {lo, hi};
    }
    by_zero = true;
    if (b.lo == 0 && b.hi == 0) return Interval::Empty();
    if (a.lo == 0 && a.hi == 0) return Interval::Point(0);
    // 1/b for b = [0, h] is [1/h, inf); for [l, 0] it is (-inf, 1/l]; a
    // divisor with 0 inside makes both.
    if (b.lo == 0 || b.hi == 0) {
        const Interval reciprocal =
            b.lo == 0 ? Interval{DivRounded(1, b.hi, true), kInf} : Interval{-kInf, DivRounded(1, b.lo, false)};
        if (a.lo >= 0 || a.hi <= 0) return Product(a, reciprocal);
    }
    return Interval::Whole();
}

Interval Square(Interval a) {
    if (a.IsEmpty()) return a;
    const double mig = a.Mignitude();
    const double mag = a.Magnitude();
    return {MulRounded(mig, mig, true), MulRounded(mag, mag, false)};
}

Interval IntegerPower(Interval a, long n, bool& by_zero) {
    if (a.IsEmpty()) return a;
    if (n == 0) return Interval::Point(1);
    if (n < 0) {
        const Interval positive = IntegerPower(a, -n, by_zero);
        return Divide(Interval::Point(1), positive, by_zero);
    }
    if (n == 1) return a;
    if (n == 2) return Square(a);
    // Up to a few dozen factors, products rounded each to the side wanted
    // (exact where the power is a double); beyond, the library's pow.
    const auto power = [n](double v, bool down) {
        if (v == 0 || std::isinf(v)) return std::pow(v, static_cast<double>(n));
        if (n <= kMultipliedPowers) {
            const double m = std::fabs(v);
            const bool magnitude_down = v < 0 ? !down : down;  // an odd power of a negative base turns
            double r = m;
            for (long i = 1; i < n; ++i) r = MulRounded(r, m, magnitude_down);
            return v < 0 ? -r : r;
        }
        const double p = std::pow(v, static_cast<double>(n));
        return down ? Below(p, kLibraryUlps) : Above(p, kLibraryUlps);
    };
    if (n % 2 == 1) return {power(a.lo, true), power(a.hi, false)};
    const double mig = a.Mignitude();
    const double mag = a.Magnitude();
    return {std::max(0.0, power(mig, true)), power(mag, false)};
}

Interval SquareRoot(Interval a) {
    const Interval part = Intersect(a, {0, kInf});
    if (part.IsEmpty()) return part;
    // The library's square root is rounded to nearest; fma shows the side.
    const auto root = [](double v, bool down) {
        const double s = std::sqrt(v);
        if (v == 0 || std::isinf(v)) return s;
        const double r = std::fma(-s, s, v);
        return Directed(s, r > 0 ? 1 : r < 0 ? -1 : 0, down);
    };
    return {root(part.lo, true), root(part.hi, false)};
}

// The neighbours by the bits: an evaluation rounds every operation, and the
// library's nextafter is a call each time.
double RoundUp(double v) {
    if (std::isinf(v) || std::isnan(v)) return v;
    if (v == 0) return std::numeric_limits<double>::denorm_min();
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    bits = v > 0 ? bits + 1 : bits - 1;
    std::memcpy(&v, &bits, sizeof bits);
    return v;
}
double RoundDown(double v) { return -RoundUp(-v); }

double Below(double v, int ulps) {
    if (std::isinf(v)) return v == kInf ? kMax : v;
    const double moved = v - ulps * Ulp(v) - std::numeric_limits<double>::denorm_min();
    return std::isinf(moved) ? -kInf : moved;
}
double Above(double v, int ulps) {
    if (std::isinf(v)) return v == -kInf ? -kMax : v;
    const double moved = v + ulps * Ulp(v) + std::numeric_limits<double>::denorm_min();
    return std::isinf(moved) ? kInf : moved;
}

Interval Widened(double v) { return Widened(v, v); }
Interval Widened(double lo, double hi) { return {Below(lo, kLibraryUlps), Above(hi, kLibraryUlps)}; }

Interval PiInterval() {
    // The double nearest pi is below it by 1.2e-16.
    constexpr double kPiBelow = 3.141592653589793116;
    return {kPiBelow, RoundUp(kPiBelow)};
}

Interval EncloseDecimal(std::string_view digits) {
    const std::string text(digits);
    const double d = std::strtod(text.c_str(), nullptr);
    if (d == 0 || !std::isfinite(d)) return Interval::Point(d);
    // Most typed numbers are short: n / 10^k, with k the places after the
    // point (trailing zeros dropped), is a double exactly when 5^k divides n
    // and the quotient m = n / 5^k has 53 bits at most (then it is m / 2^k),
    // and a decimal with a 5 left in its denominator never is one.
    uint64_t n = 0;
    int digits_kept = 0;
    int places = 0;
    bool after_point = false;
    bool plain = true;
    for (const char c : digits) {
        if (c == '.' && !after_point) {
            after_point = true;
        } else if (c >= '0' && c <= '9' && digits_kept < 18) {
            n = n * 10 + static_cast<uint64_t>(c - '0');
            if (n != 0) ++digits_kept;
            if (after_point) ++places;
        } else {
            plain = false;
            break;
        }
    }
    for (; plain && places > 0 && n % 10 == 0; --places) n /= 10;
    if (plain && places <= 27) {
        uint64_t five_to_k = 1;
        for (int i = 0; i < places; ++i) five_to_k *= 5;
        if (n % five_to_k != 0) return {RoundDown(d), RoundUp(d)};
        if (n / five_to_k < (uint64_t{1} << 53)) return Interval::Point(d);
    }
    // The decimal expansion of a double is finite: printed in full it is the
    // typed number itself exactly when the double is exact.
    char printed[1100];
    std::snprintf(printed, sizeof printed, "%.1074f", d);
    const auto canonical = [](std::string s) {
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
        const size_t first = s.find_first_not_of('0');
        const std::string kept = first == std::string::npos ? std::string() : s.substr(first);
        return !kept.empty() && kept.front() == '.' ? "0" + kept : kept;
    };
    if (canonical(printed) == canonical(text)) return Interval::Point(d);
    return {RoundDown(d), RoundUp(d)};
}

}  // namespace velunis
