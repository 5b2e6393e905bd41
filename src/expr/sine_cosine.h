// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velunis {

// The sine and cosine of a float argument, as the float the C library's
// double sin and cos round to, at a fraction of their cost. The program's
// arguments are floats of modest size, so the turn is taken off with pi/2
// in three parts and the rest goes through Taylor polynomials on
// [-pi/4, pi/4]: the double result is within a few of its last units of the
// true value. When it lies so near the middle between two floats that the
// library's value might round the other way, the library decides; past
// |x| = 65536, and for NaN and infinities, the library does everything.
// bench/sine_cosine_check compares every float argument with the library.
namespace sine_cosine_detail {

constexpr double kLimit = 65536.0;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 = kHalfPi1 + kHalfPi2 + kHalfPi3 + 1e-37; the first two have 33
// significant bits, so their products with a quadrant count below 2^17 are
// exact.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;

// consteval: the coefficients are constants on every compiler (the web
// build computed them at every call).
consteval double Factorial(int n) { return n <= 1 ? 1.0 : n * Factorial(n - 1); }

// sin r for |r| <= pi/4, to r^17: the next term is below 1e-19 of the value.
inline double SinPolynomial(double r) {
    const double z = r * r;
    const double p =
        -1.0 / Factorial(3) +
        z * (1.0 / Factorial(5) +
             z * (-1.0 / Factorial(7) +
                  z * (1.0 / Factorial(9) +
                       z * (-1.0 / Factorial(11) +
                            z * (1.0 / Factorial(13) + z * (-1.0 / Factorial(15) + z * (1.0 / Factorial(17))))))));
    return r + r * z * p;
}

// cos r for |r| <= pi/4, to r^18.
inline double CosPolynomial(double r) {
    const double z = r * r;
    const double p =
        1.0 / Factorial(4) +
        z * (-1.0 / Factorial(6) +
             z * (1.0 / Factorial(8) +
                  z * (-1.0 / Factorial(10) +
                       z * (1.0 / Factorial(12) +
                            z * (-1.0 / Factorial(14) + z * (1.0 / Factorial(16) + z * (-1.0 / Factorial(18))))))));
    return 1.0 - 0.5 * z + z * z * p;
}

// Whether the float `v` rounds to is certain: v is a normal float's size
// and more than 64 units of its last place away from a float midpoint.
inline bool RoundsSurely(double v) {
    if (!(std::fabs(v) >= 0x1p-125)) return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const auto below_float = static_cast<int64_t>(bits & ((uint64_t{1} << 29) - 1));
    const int64_t from_middle = below_float - (int64_t{1} << 28);
    return from_middle > 64 || from_middle < -64;
}

// The value in quadrant `quadrant` (mod 4) of the reduced argument r.
inline double InQuadrant(int64_t quadrant, double r) {
    switch (quadrant & 3) {
        case 0: return SinPolynomial(r);
        case 1: return CosPolynomial(r);
        case 2: return -SinPolynomial(r);
        default: return -CosPolynomial(r);
    }
}

// x with |x| < kLimit: sin x (shift 0) or cos x (shift 1).
inline double Reduced(double x, int shift) {
    // Adding and taking off 1.5 * 2^52 rounds to the nearest whole number.
    constexpr double kRounder = 0x1.8p52;
    const double k = (x * kTwoOverPi + kRounder) - kRounder;
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    return InQuadrant(static_cast<int64_t>(k) + shift, r);
}

// sin x (shift 0) or cos x (shift 1) as the library's double, or one that
// rounds to the same float.
inline double OfFloat(float x, int shift) {
    const double d = x;
    if (std::fabs(d) < kLimit) {
        const double v = Reduced(d, shift);
        if (RoundsSurely(v)) return v;
    }
    return shift == 0 ? std::sin(d) : std::cos(d);
}

}  // namespace sine_cosine_detail

// The double std::sin gives for x, or one that rounds to the same float.
inline double SineOfFloat(float x) { return sine_cosine_detail::OfFloat(x, 0); }

// The same for std::cos.
inline double CosineOfFloat(float x) { return sine_cosine_detail::OfFloat(x, 1); }

}  // namespace velunis
