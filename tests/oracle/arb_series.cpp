// SPDX-License-Identifier: GPL-2.0-or-later
#include "oracle/arb_series.h"

#include <cmath>
#include <limits>

namespace velunis::oracle {
namespace {

// Evaluates formulas in Arb's ball arithmetic as Taylor series cut after the second-order term, so
// a value and two derivatives come out together with proven bounds. Variable and Constant start
// the series, and the arithmetic functions and Apply combine them. Flags travel along: an
// operation joins those of its operands, applies its own rules at the edges of its domain, and
// lets Settled check the coefficients. DerivativeInside and DerivativeText then read a derivative
// back out of the finished series.
constexpr slong kLength = 3;  // value, f', f''/2
constexpr slong kPrecision = 256;

// An arb_t with its life tied to a scope.
struct Number {
    Number() { arb_init(v); }
    ~Number() { arb_clear(v); }
    // A member-wise copy would share Arb's storage and clear it twice.
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    arb_t v;
};

// Arb returns zero for an index past the stored length, so a constant needs no explicit zero
// derivatives.
void Coefficient(const Series& s, slong n, Number& out) { arb_poly_get_coeff_arb(out.v, s.poly, n); }

// The joined state of the operands, before the operation's own rules.
Series Joined(const Series& a) {
    // The polynomial stays zero here; the caller fills it, or returns it unused when the operation
    // is undefined.
    Series r;
    r.defined = a.defined;
    r.smooth = a.smooth;
    r.unsure = a.unsure;
    r.beyond_single = a.beyond_single;
    return r;
}
Series Joined(const Series& a, const Series& b) {
    Series r;
    // Lost values stay lost: an operand that is undefined makes the result undefined, and the
    // later steps only ever clear this flag.
    r.defined = a.defined && b.defined;
    r.smooth = a.smooth && b.smooth;
    r.unsure = a.unsure || b.unsure;
    r.beyond_single = a.beyond_single || b.beyond_single;
    return r;
}

// A result whose coefficients Arb could not bound has no value (or no
// derivatives) as far as the oracle knows; a finite value with infinite
// derivatives is a vertical tangent.
Series& Settled(Series& r) {
    Number c;
    Coefficient(r, 0, c);
    if (!arb_is_finite(c.v)) r.defined = false;
    arf_t magnitude;
    arf_init(magnitude);
    arb_get_abs_ubound_arf(magnitude, c.v, kPrecision);
    // The upper bound of the magnitude is compared, so a ball that merely reaches past the largest
    // float is flagged too.
    if (r.defined && arf_cmp_d(magnitude, static_cast<double>(std::numeric_limits<float>::max())) > 0) {
        r.beyond_single = true;
    }
    arf_clear(magnitude);
    for (slong n = 1; n < kLength; ++n) {
        Coefficient(r, n, c);
        if (!arb_is_finite(c.v)) r.smooth = false;
    }
    return r;
}

// Where the value sits against an edge e of a rule.
enum class Side { Below, At, Above, Unsure };
Side SideOf(const Series& s, long e) {
    Number c;
    Number edge;
    Coefficient(s, 0, c);
    arb_set_si(edge.v, e);
    // An exact hit must be found first: its difference is exactly 0, neither positive nor
    // negative, and would end as Unsure. A ball of nonzero radius around e does end there.
    if (arb_is_exact(c.v) && arb_equal(c.v, edge.v)) return Side::At;
    arb_sub(c.v, c.v, edge.v, kPrecision);
    if (arb_is_positive(c.v)) return Side::Above;
    if (arb_is_negative(c.v)) return Side::Below;
    return Side::Unsure;
}

// Tells only that the first and second derivatives are exactly zero, so X*X*X at 0 passes as well.
// A ball that merely contains zero does not.
bool IsConstant(const Series& s) {
    Number c;
    for (slong n = 1; n < kLength; ++n) {
        Coefficient(s, n, c);
        if (!arb_is_zero(c.v)) return false;
    }
    return true;
}

// The float 3.141593 widened to double, an exact number slightly above pi. Degree conversions use
// it in place of Arb's pi.
void ProgramPi(Number& p) { arb_set_d(p.v, static_cast<double>(3.141593f)); }

// The series of a point value only: no derivatives.
Series PointValue(Series r, double value) {
    arb_poly_zero(r.poly);
    Number v;
    arb_set_d(v.v, value);
    arb_poly_set_coeff_arb(r.poly, 0, v.v);
    // The cleared coefficients would otherwise read as derivatives of 0.
    r.smooth = false;
    return r;
}

void ScaleBy(Series& r, const Number& c) { arb_poly_scalar_mul(r.poly, r.poly, c.v, kPrecision); }

void ToDegrees(Series& r) {
    Number f;
    ProgramPi(f);
    arb_ui_div(f.v, 180, f.v, kPrecision);
    ScaleBy(r, f);
}

// Only the value moves; the derivatives of a shifted function are the same.
void AddConstant(Series& r, const Number& c) {
    Number v;
    Coefficient(r, 0, v);
    arb_add(v.v, v.v, c.v, kPrecision);
    arb_poly_set_coeff_arb(r.poly, 0, v.v);
}

}  // namespace

Series::Series() { arb_poly_init(poly); }
Series::Series(const Series& other)
    : defined(other.defined), smooth(other.smooth), unsure(other.unsure), beyond_single(other.beyond_single) {
    // Arb needs an initialised target before a set. The assignment below can skip this, as its
    // polynomial already exists.
    arb_poly_init(poly);
    arb_poly_set(poly, other.poly);
}
Series& Series::operator=(const Series& other) {
    if (this != &other) {
        arb_poly_set(poly, other.poly);
        defined = other.defined;
        smooth = other.smooth;
        unsure = other.unsure;
        beyond_single = other.beyond_single;
    }
    return *this;
}
Series::~Series() { arb_poly_clear(poly); }

// The series x + 1*t, with x exact. X*X at 3 then gives 9 + 6t + t^2: value 9, slope 6, and 1 as
// half the second derivative.
Series Series::Variable(double x) {
    Series s;
    Number v;
    arb_set_d(v.v, x);
    arb_poly_set_coeff_arb(s.poly, 0, v.v);
    arb_poly_set_coeff_si(s.poly, 1, 1);
    return s;
}

Series Series::Constant(const std::string& decimal) {
    Series s;
    Number v;
    // A decimal such as .1 has no finite binary form and becomes a narrow ball around the true
    // value, not an exact number.
    arb_set_str(v.v, decimal.c_str(), kPrecision);
    arb_poly_set_coeff_arb(s.poly, 0, v.v);
    return Settled(s);
}

Series Add(const Series& a, const Series& b) {
    Series r = Joined(a, b);
    arb_poly_add(r.poly, a.poly, b.poly, kPrecision);
    return Settled(r);
}

Series Sub(const Series& a, const Series& b) {
    Series r = Joined(a, b);
    arb_poly_sub(r.poly, a.poly, b.poly, kPrecision);
    return Settled(r);
}

Series Mul(const Series& a, const Series& b) {
    Series r = Joined(a, b);
    arb_poly_mullow(r.poly, a.poly, b.poly, kLength, kPrecision);
    return Settled(r);
}

Series Div(const Series& a, const Series& b) {
    Series r = Joined(a, b);
    const Side side = SideOf(b, 0);
    // A divisor of exactly 0 gives no value whatever the numerator, so SIN(X)/X at 0 is undefined
    // here. No limit is taken.
    if (side == Side::At) {
        r.defined = false;
        return r;
    }
    if (side == Side::Unsure) r.unsure = true;
    arb_poly_div_series(r.poly, a.poly, b.poly, kLength, kPrecision);
    return Settled(r);
}

Series Pow(const Series& a, const Series& b) {
    Series r = Joined(a, b);
    Number e;
    Coefficient(b, 0, e);
    const Side base = SideOf(a, 0);
    if (base == Side::Unsure) r.unsure = true;
    // A whole constant exponent is worked out by multiplication, which holds for a base of either
    // sign and for 0.
    if (IsConstant(b) && arb_is_exact(e.v) && arf_is_int(arb_midref(e.v))) {
        const long n = static_cast<long>(arf_get_d(arb_midref(e.v), ARF_RND_NEAR));
        if (n < 0 && base == Side::At) {
            r.defined = false;
            return r;
        }
        arb_poly_pow_ui_trunc_binexp(r.poly, a.poly, static_cast<ulong>(std::labs(n)), kLength, kPrecision);
        // The power of |n| is inverted as a series. X^(-2) at 2: 4 + 4t + t^2 becomes 1/4 - t/4 +
        // 3t^2/16.
        if (n < 0) arb_poly_inv_series(r.poly, r.poly, kLength, kPrecision);
        return Settled(r);
    }
    if (base == Side::Below) {
        // For example (-2)^X at 2 gives the value 4 without derivatives.
        if (arb_is_exact(e.v) && arf_is_int(arb_midref(e.v))) {
            // A varying exponent at a whole value: the power has a value
            // there, and no derivatives (its neighbours have none).
            Number v;
            Number power;
            Coefficient(a, 0, v);
            arb_pow(power.v, v.v, e.v, kPrecision);
            arb_poly_zero(r.poly);
            arb_poly_set_coeff_arb(r.poly, 0, power.v);
            r.smooth = false;
            return Settled(r);
        }
        r.defined = false;  // a non-integral exponent of a negative base
        return r;
    }
    if (base == Side::At) {
        // 0 to a positive power is 0, to the power 0 it is 1; the
        // derivatives at 0 are left out.
        if (arb_is_positive(e.v)) return PointValue(r, 0);
        if (arb_is_zero(e.v)) return PointValue(r, 1);
        // With the exponent's sign open, 0 to that power could be 0, 1 or nothing, so the result
        // is both unsure and undefined.
        if (!arb_is_negative(e.v)) r.unsure = true;
        r.defined = false;
        return r;
    }
    arb_poly_pow_series(r.poly, a.poly, b.poly, kLength, kPrecision);
    return Settled(r);
}

Series Apply(FunctionCode code, const Series& a) {
    Series r = Joined(a);
    const auto series = [&](void (*f)(arb_poly_t, const arb_poly_t, slong, slong), const Series& of) {
        f(r.poly, of.poly, kLength, kPrecision);
    };
    Number pi;
    Number p;
    arb_const_pi(pi.v, kPrecision);
    ProgramPi(p);
    const auto degrees_argument = [&] {
        // Scales a copy, since a itself is const. 90 becomes about 1.57079649, just past pi/2, so
        // the tangent there is large but finite.
        Series t = a;
        Number f;
        ProgramPi(f);
        arb_div_ui(f.v, f.v, 180, kPrecision);
        ScaleBy(t, f);
        return t;
    };
    switch (code) {
        case FunctionCode::SR: series(arb_poly_sin_series, a); break;
        case FunctionCode::S: series(arb_poly_sin_series, degrees_argument()); break;
        case FunctionCode::CR: series(arb_poly_cos_series, a); break;
        case FunctionCode::C: series(arb_poly_cos_series, degrees_argument()); break;
        case FunctionCode::TR: series(arb_poly_tan_series, a); break;
        case FunctionCode::T: series(arb_poly_tan_series, degrees_argument()); break;
        case FunctionCode::ASR:
        case FunctionCode::AS: {
            const bool degrees = code == FunctionCode::AS;
            const double end = degrees ? 90.0 : static_cast<double>(1.570796f);
            const Side high = SideOf(a, 1);
            const Side low = SideOf(a, -1);
            // The ends get fixed values because the arcsine's slope is infinite there. They are 90
            // in degrees and the float 1.570796 in radians.
            if (high == Side::At) return PointValue(r, end);
            if (low == Side::At) return PointValue(r, -end);
            if (high == Side::Above || low == Side::Below) {
                r.defined = false;
                return r;
            }
            if (high == Side::Unsure || low == Side::Unsure) r.unsure = true;
            series(arb_poly_asin_series, a);
            if (degrees) ToDegrees(r);
            break;
        }
        case FunctionCode::ACR:
        case FunctionCode::AC: {
            const bool degrees = code == FunctionCode::AC;
            const Side zero = SideOf(a, 0);
            if (zero == Side::At) return PointValue(r, degrees ? 90.0 : static_cast<double>(1.570796f));
            if (SideOf(a, 1) == Side::Above || SideOf(a, -1) == Side::Below) {
                r.defined = false;
                return r;
            }
            if (zero == Side::Unsure || SideOf(a, 1) == Side::Unsure || SideOf(a, -1) == Side::Unsure) {
                r.unsure = true;
            }
            series(arb_poly_acos_series, a);
            if (zero == Side::Below) {
                // acos a - pi, plus P (or, in degrees, plus 180 after the
                // conversion).
                Number minus_pi;
                arb_neg(minus_pi.v, pi.v);
                AddConstant(r, minus_pi);
                if (degrees) {
                    // The conversion must come before the half turn is added, or the 180 would be
                    // scaled as well. For a = -.5: acos a - pi is about -1.0472, hence -60, and
                    // then 120.
                    ToDegrees(r);
                    Number half_turn;
                    arb_set_si(half_turn.v, 180);
                    AddConstant(r, half_turn);
                } else {
                    AddConstant(r, p);
                }
            } else if (degrees) {
                ToDegrees(r);
            }
            break;
        }
        case FunctionCode::AR:
        case FunctionCode::A:
            series(arb_poly_atan_series, a);
            if (code == FunctionCode::A) ToDegrees(r);
            break;
        case FunctionCode::AB: {
            const Side side = SideOf(a, 0);
            // The kink: a value of 0, and no derivatives even where the argument itself is smooth.
            if (side == Side::At) return PointValue(r, 0);
            if (side == Side::Unsure) r.unsure = true;
            arb_poly_set(r.poly, a.poly);
            if (side == Side::Below) arb_poly_neg(r.poly, r.poly);
            break;
        }
        case FunctionCode::L:
        case FunctionCode::LO: {
            const Side side = SideOf(a, 0);
            if (side == Side::At || side == Side::Below) {
                r.defined = false;
                return r;
            }
            if (side == Side::Unsure) r.unsure = true;
            series(arb_poly_log_series, a);
            if (code == FunctionCode::LO) {
                Number ln10;
                arb_const_log10(ln10.v, kPrecision);
                arb_poly_scalar_div(r.poly, r.poly, ln10.v, kPrecision);
            }
            break;
        }
        case FunctionCode::AG: {
            Series t = a;
            Number ln10;
            arb_const_log10(ln10.v, kPrecision);
            // Ten to the power a is exp(a * ln 10); scaling the whole series carries the factor
            // into the derivatives too.
            ScaleBy(t, ln10);
            series(arb_poly_exp_series, t);
            break;
        }
        // Every code without a case of its own is taken as the exponential, so a new function code
        // needs its case above.
        default: series(arb_poly_exp_series, a); break;
    }
    return Settled(r);
}

bool DerivativeInside(const Series& s, int n, Interval enclosure) {
    Number c;
    Coefficient(s, n, c);
    // Turns the Taylor coefficient into a derivative by multiplying with n!, which changes nothing
    // for n = 0 or 1 and doubles for n = 2. Beyond 2 the series holds no terms. The flags are not
    // looked at here.
    for (int k = 2; k <= n; ++k) arb_mul_si(c.v, c.v, k, kPrecision);
    arf_t bound;
    arf_init(bound);
    arb_get_lbound_arf(bound, c.v, kPrecision);
    // Rounding down here and up for the other end keeps the whole ball between the two doubles.
    const double lower = arf_get_d(bound, ARF_RND_FLOOR);
    arb_get_ubound_arf(bound, c.v, kPrecision);
    const double upper = arf_get_d(bound, ARF_RND_CEIL);
    arf_clear(bound);
    // Arb's ball holds the true value; only a ball that misses the
    // enclosure proves it wrong. At 256 bits a ball is far narrower than a
    // double's last place, unless Arb lost digits to cancellation.
    return lower <= enclosure.hi && enclosure.lo <= upper;
}

std::string DerivativeText(const Series& s, int n) {
    Number c;
    Coefficient(s, n, c);
    for (int k = 2; k <= n; ++k) arb_mul_si(c.v, c.v, k, kPrecision);
    char* text = arb_get_str(c.v, 25, 0);
    std::string out(text);
    // The text was allocated by Arb and must go back through FLINT's own free, after it has been
    // copied.
    flint_free(text);
    return out;
}

}  // namespace velunis::oracle
