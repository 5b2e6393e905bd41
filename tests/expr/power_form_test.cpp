// SPDX-License-Identifier: GPL-2.0-or-later
// How a formula grows beside a point where it has no bound: the form's
// power is the true order, and the formula's exact values at points on
// each side lie within what the form allows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "expr/compiler.h"
#include "expr/power_form.h"

namespace velunis {
namespace {

struct FormCase {
    const char* text;
    double lo, hi;
    std::optional<double> exact;
    long double s;  // the true point
    double power;
    std::function<long double(long double)> truth;  // of d = x - s, without the cancellation
};

TEST(PowerForm, GivesTheOrderAndHoldsTheValuesOnBothSides) {
    const long double root2 = std::sqrt(2.0L);
    const double r2lo = std::nextafter(std::sqrt(2.0), 0.0);
    const double r2hi = std::nextafter(std::sqrt(2.0), 2.0);
    const FormCase cases[] = {
        {"ABS(X)^(-.5)", -1e-12, 1e-12, 0.0, 0, -0.5, [](long double x) { return 1 / std::sqrt(std::fabs(x)); }},
        {"1/X^2", 0, 1e-12, 0.0, 0, -2, [](long double x) { return 1 / (x * x); }},
        {"SIN(X)/X", -1e-9, 1e-9, 0.0, 0, 0, [](long double x) { return std::sin(x) / x; }},
        {"X^(1/3)", 0, 1e-9, 0.0, 0, 1.0 / 3, [](long double x) { return std::cbrt(x); }},
        // The zero of X*X-2, known only to lie between two doubles.
        {"1/(X*X-2)", r2lo, r2hi, std::nullopt, root2, -1, [&](long double d) { return 1 / (d * (2 * root2 + d)); }},
        {"ABS(X*X-2)^(-.5)", r2lo, r2hi, std::nullopt, root2, -0.5,
         [&](long double d) { return 1 / std::sqrt(std::fabs(d * (2 * root2 + d))); }},
        {"TAN(X)", 1.5707963267948961, 1.570796326794897, std::nullopt, 1.5707963267948966192L, -1,
         [](long double d) { return -1 / std::tan(d); }},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.text);
        CompiledExpression expr;
        std::string text = c.text;
        float status = 0;
        CompileExpression(expr, text, status);
        ASSERT_EQ(status, 0);
        PowerForms forms(c.lo, c.hi, c.exact);
        for (const int side : {1, -1}) {
            if ((side < 0 && c.s <= c.lo) || (side > 0 && c.s >= c.hi)) continue;
            const std::optional<PowerForm> f = forms.Of(expr, side);
            ASSERT_TRUE(f.has_value()) << "side " << side;
            EXPECT_NEAR(f->e, c.power, 1e-12) << "side " << side;
            const long double reach = side > 0 ? c.hi - c.s : c.s - c.lo;
            for (const long double part : {1.0L, 0.5L, 0.01L}) {
                const long double t = reach * part;
                const long double value = c.truth(side * t);
                const long double power = std::pow(t, static_cast<long double>(f->e));
                EXPECT_GE(value, f->a.lo + power * std::min(f->c.lo, 0.0) - 1e-9 * std::fabs(value));
                EXPECT_LE(value, f->a.hi + power * std::max(f->c.hi, 0.0) + 1e-9 * std::fabs(value));
            }
        }
    }
}

TEST(PowerForm, ProvesIntegralsAndPolesOnlyWhereTheyAre) {
    // t^-.5 integrates to 2 sqrt(r) <= 2 sqrt(w); t^-1 with one sign diverges;
    // a form whose coefficient may be 0 proves no pole.
    const PowerForm peak{Interval::Point(0), -0.5, Interval::Point(1)};
    const std::optional<Interval> m = IntegralOfForm(peak, 0.25);
    ASSERT_TRUE(m.has_value());
    EXPECT_LE(m->lo, 0);
    EXPECT_GE(m->hi, 1);
    EXPECT_LT(m->hi, 1 + 1e-12);
    EXPECT_FALSE(FormDiverges(peak));
    EXPECT_TRUE(FormDiverges({Interval::Point(0), -1, {0.5, 2}}));
    EXPECT_FALSE(FormDiverges({Interval::Point(0), -1, {-1, 2}}));
    EXPECT_FALSE(IntegralOfForm({Interval::Point(0), -1, {0.5, 2}}, 0.25).has_value());
}

}  // namespace
}  // namespace velunis
