// SPDX-License-Identifier: GPL-2.0-or-later
// The enclosed measures against Arb's rigorous integration, for integrals
// and lengths without a closed form: the total's interval must hold Arb's
// ball.
#include <acb_calc.h>
#include <gtest/gtest.h>

#include <vector>

#include "numeric/enclosed_measure.h"

namespace velunis {
namespace {

using Integrand = int (*)(acb_ptr, const acb_t, void*, slong, slong);

// sqrt(1 + cos(1/x)^2 / x^4): the length of SIN(1/X). Arb needs the root
// analytic where it is asked for a holomorphic value.
int ArcOfSineOfInverse(acb_ptr res, const acb_t z, void*, slong order, slong prec) {
    // The slope of sin(1/x) is -cos(1/x)/x^2, and its square is the fraction under the root. Arb's
    // numbers are plain C structs, so each init needs its clear before the return.
    acb_t t, c;
    acb_init(t);
    acb_init(c);
    acb_inv(t, z, prec);
    acb_cos(c, t, prec);
    acb_sqr(c, c, prec);
    // `t` held 1/z until here and is reused for z^4, so the cosine has to be taken first.
    acb_pow_ui(t, z, 4, prec);
    acb_div(c, c, t, prec);
    acb_add_ui(c, c, 1, prec);
    // A nonzero `order` means the integrator relies on the function being analytic on the whole
    // ball. The flag then makes the root non-finite where the ball meets the branch cut, instead
    // of giving a value that would spoil the error bound.
    acb_sqrt_analytic(res, c, order != 0, prec);
    acb_clear(t);
    acb_clear(c);
    return 0;
}

// sqrt(1 + cos(x)^2): the length of SIN(X).
int ArcOfSine(acb_ptr res, const acb_t z, void*, slong order, slong prec) {
    acb_t c;
    acb_init(c);
    acb_cos(c, z, prec);
    acb_sqr(c, c, prec);
    acb_add_ui(c, c, 1, prec);
    acb_sqrt_analytic(res, c, order != 0, prec);
    acb_clear(c);
    return 0;
}

// sin(1/x).
int SineOfInverse(acb_ptr res, const acb_t z, void*, slong, slong prec) {
    // No test of `order` is needed: the sine is analytic everywhere, and the inverse of a ball
    // that holds 0 comes out non-finite by itself.
    acb_inv(res, z, prec);
    acb_sin(res, res, prec);
    return 0;
}

// exp(-x^2) sin(50 x)^2.
int DampedSquare(acb_ptr res, const acb_t z, void*, slong, slong prec) {
    acb_t s;
    acb_init(s);
    acb_mul_ui(s, z, 50, prec);
    acb_sin(s, s, prec);
    acb_sqr(s, s, prec);
    acb_sqr(res, z, prec);
    acb_neg(res, res);
    acb_exp(res, res, prec);
    acb_mul(res, res, s, prec);
    acb_clear(s);
    return 0;
}

// Arb's integral of f over [a, b], as a real ball's two ends.
Interval ArbIntegral(Integrand f, double a, double b) {
    acb_t lo, hi, r;
    acb_init(lo);
    acb_init(hi);
    acb_init(r);
    acb_set_d(lo, a);
    acb_set_d(hi, b);
    acb_calc_integrate_opt_t options;
    acb_calc_integrate_opt_init(options);
    // When a limit is reached Arb still returns a valid ball, only a wider one, so the caller
    // checks the width.
    options->eval_limit = 100000000;
    options->depth_limit = 100000000;
    mag_t tolerance;
    mag_init(tolerance);
    // The absolute goal is 2^-40, about 9.1e-13, beside a relative goal of 40 bits, with 64 bits
    // of working precision.
    mag_set_ui_2exp_si(tolerance, 1, -40);
    acb_calc_integrate(r, f, nullptr, lo, hi, 40, tolerance, options, 64);
    arf_t bound;
    arf_init(bound);
    arb_get_lbound_arf(bound, acb_realref(r), 64);
    // Rounding down here and up for the other end keeps the whole ball inside the two doubles;
    // rounding to nearest could cut off a sliver.
    const double lower = arf_get_d(bound, ARF_RND_FLOOR);
    arb_get_ubound_arf(bound, acb_realref(r), 64);
    const double upper = arf_get_d(bound, ARF_RND_CEIL);
    arf_clear(bound);
    mag_clear(tolerance);
    acb_clear(lo);
    acb_clear(hi);
    acb_clear(r);
    return {lower, upper};
}

TEST(MeasureOracle, TotalsHoldArbsIntegrals) {
    struct Case {
        const char* formula;
        float a;
        float b;
        MeasureKind kind;
        Integrand truth;
    };
    const Case cases[] = {
        {"SIN(1/X)", .001f, 1, MeasureKind::Length, ArcOfSineOfInverse},
        {"SIN(X)", 0, 10, MeasureKind::Length, ArcOfSine},
        {"SIN(1/X)", .01f, 1, MeasureKind::Integral, SineOfInverse},
        {"EXP(-X^2)*SIN(50*X)^2", -2, 3, MeasureKind::Integral, DampedSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // The limits are floats and widen to double exactly, so Arb integrates from the same .001f
        // as the program, not from the decimal 0.001.
        const Interval truth = ArbIntegral(c.truth, c.a, c.b);
        ASSERT_TRUE(truth.IsBounded());
        // A wide ball would make the comparisons below fail through Arb's own uncertainty.
        ASSERT_LT(truth.hi - truth.lo, 1e-7);
        std::vector<double> breaks;
        for (int i = 0; i <= 200; ++i) breaks.push_back(static_cast<float>(c.a + (c.b - c.a) * (i / 200.0f)));
        // In single precision a + (b - a) may not give b back exactly, so both ends are set to the
        // limits themselves.
        breaks.front() = c.a;
        breaks.back() = c.b;
        const EnclosedMeasure m = MeasureEnclosed(FreshFunction(c.formula), c.kind, breaks);
        ASSERT_EQ(m.end, EnclosedMeasure::End::Done);
        // The total has to hold the whole of Arb's ball, so its ends must lie on or outside the
        // ball's ends.
        EXPECT_LE(m.total.lo, truth.lo) << m.total.lo << " vs " << truth.lo;
        EXPECT_GE(m.total.hi, truth.hi) << m.total.hi << " vs " << truth.hi;
        EXPECT_FALSE(m.capped);
    }
}

}  // namespace
}  // namespace velunis
