// SPDX-License-Identifier: GPL-2.0-or-later
// The interval evaluator against Arb: random formulas over random
// intervals, every sampled point's value and derivatives inside the
// enclosures, and the operations of the interval type on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/compiled_expression.h"
#include "expr/compiler.h"
#include "expr/function_table.h"
#include "expr/interval_evaluation.h"
#include "oracle/arb_series.h"

namespace velunis {
namespace {

using oracle::Series;

// A formula as text (every operation in parentheses, so the text says
// what the tree does) with its oracle.
struct Formula {
    // Both members describe the same tree and have to be built together: `text` goes to the
    // compiler, `at` works the same operations out in Arb. A mismatch between them shows up as a
    // failure of the evaluator.
    std::string text;
    std::function<Series(const Series& x)> at;
};

// Each draw comes from the one generator `random_`, so a seed fixes the whole sequence of
// formulas, intervals and points. Adding, removing or reordering a draw changes everything drawn
// after it, and with it what the tests cover.
class FormulaMaker {
public:
    explicit FormulaMaker(uint32_t seed) : random_(seed) {}

    Formula Make(int depth) {
        // At depth 0 only the leaves 0 to 2 can be drawn, which ends the recursion: X two times in
        // three, else a literal. Above that, 3 and 4 wrap a function, 5 a power, and 6 to 9 join
        // two subtrees, so four draws in ten branch.
        const int choice = Pick(depth <= 0 ? 3 : 10);
        if (choice == 0 || choice == 1) return {"X", [](const Series& x) { return x; }};
        if (choice == 2) return Literal();
        if (choice <= 4) return Function(Make(depth - 1));
        if (choice == 5) return Power(Make(depth - 1));
        static constexpr char kOperators[] = "+-*/";
        const char op = kOperators[Pick(4)];
        // The operands are drawn in two statements, which fixes their order. Drawn inside one
        // call's argument list, the order would be up to the compiler, and so would the formulas
        // of a seed.
        Formula a = Make(depth - 1);
        Formula b = Make(depth - 1);
        Formula f;
        f.text = "(" + a.text + ")" + op + "(" + b.text + ")";
        // The subtrees are captured by value because the lambda outlives `a` and `b`, which are
        // locals of this call.
        f.at = [a, b, op](const Series& x) {
            const Series l = a.at(x);
            const Series r = b.at(x);
            switch (op) {
                case '+': return oracle::Add(l, r);
                case '-': return oracle::Sub(l, r);
                case '*': return oracle::Mul(l, r);
                default: return oracle::Div(l, r);
            }
        };
        return f;
    }

    Formula Function(const Formula& inner) {
        // The code and the spelling come from the same row, so text and oracle name the same
        // function. Only the closing parenthesis is added below; the spelling has to bring the
        // opening one.
        const FunctionRow& row = kFunctionTable[static_cast<size_t>(Pick(static_cast<int>(kFunctionCount)))];
        const FunctionCode code = row.code;
        return {std::string(row.spelling) + inner.text + ")",
                [inner, code](const Series& x) { return oracle::Apply(code, inner.at(x)); }};
    }

    Formula Power(const Formula& base) {
        // Whole exponents of either sign, fractions, a typed decimal, X.
        static const char* const kExponents[] = {"2",    "3",  "4",   "5",  "0",   "1",     "(-1)", "(-2)",
                                                 "(-3)", ".5", "1.5", ".3", "2.5", "(-.5)", "X"};
        // The bound is the number of entries in kExponents and has to change with the list, as
        // does the 10 for kLiterals in Literal.
        const std::string e = kExponents[Pick(15)];
        // The parentheses are for the formula's text only; Series::Constant gets the bare decimal.
        // "(-.5)" has five characters, so substr(1, 3) gives "-.5".
        const std::string digits = e.front() == '(' ? e.substr(1, e.size() - 2) : e;
        const bool is_x = e == "X";
        return {"(" + base.text + ")^" + e, [base, digits, is_x](const Series& x) {
                    // With X as the exponent the series of x itself goes in, so the exponent's own
                    // slope counts in the derivatives; a constant would leave that term out.
                    const Series exponent = is_x ? x : Series::Constant(digits);
                    return oracle::Pow(base.at(x), exponent);
                }};
    }

    Formula Literal() {
        static const char* const kLiterals[] = {"2", "3", ".5", ".1", "1.7", "10", "0.3", "7.25", "100", "1.000001"};
        // The oracle reads the same decimal text that the compiler gets. Going through a double
        // first would make .1 a slightly different number on the oracle's side.
        const std::string t = kLiterals[Pick(10)];
        return {t, [t](const Series&) { return Series::Constant(t); }};
    }

    // X intervals around centres of several sizes, some of them points.
    Interval MakeX() {
        static constexpr double kScales[] = {1, 3, 10, 100};
        static constexpr double kWidths[] = {0, 1e-9, 1e-4, 0.01, 0.3, 2};
        const double scale = kScales[Pick(4)];
        const double centre = std::uniform_real_distribution<double>(-scale, scale)(random_);
        // The width grows with the centre but never falls below the drawn figure: 0.01 at centre
        // 50 gives 0.5, so X is [49.75, 50.25], while at centre 0.2 it stays 0.01. A width of 0
        // gives a point.
        const double width = kWidths[Pick(6)] * std::max(1.0, std::fabs(centre));
        return {centre - width / 2, centre + width / 2};
    }

    // Returns both ends, the middle and `inner` random points, so 3 + inner in all. A point
    // interval repeats its one value without a draw, which keeps the count but leaves the
    // generator where it was.
    std::vector<double> Points(Interval x, int inner) {
        std::vector<double> p{x.lo, x.hi, x.Mid()};
        std::uniform_real_distribution<double> in(x.lo, x.hi);
        for (int i = 0; i < inner; ++i) p.push_back(x.IsPoint() ? x.lo : in(random_));
        return p;
    }

    // The distribution includes both its bounds, hence n - 1. `n` has to be at least 1, or the
    // range is empty.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

private:
    std::mt19937 random_;
};

bool Compile(const std::string& text, CompiledExpression& expr) {
    std::string t = text;
    float status = 0;
    CompileExpression(expr, t, status);
    return status == 0;
}

// Checks one formula over one X at the given points; returns the failure
// messages (empty when all hold).
std::vector<std::string> CheckFormula(const Formula& f, Interval x, const std::vector<double>& points) {
    std::vector<std::string> failures;
    CompiledExpression expr;
    if (!Compile(f.text, expr)) return {"does not compile: " + f.text};
    // A constant group that faults in single precision (the compiler works
    // it out once) leaves the formula undefined everywhere, though its
    // exact value may exist: the program's own answer is the one to keep.
    if (expr.program.steps[0].code == StepCode::Undefined) {
        if (!EncloseFormula(expr, x).CertainlyUndefined()) return {f.text + ": undefined, but not empty"};
        return {};
    }
    // The formula is enclosed twice, once with derivatives and once for the value alone, and the
    // exact value has to lie in both results. That way a request for the value alone is held to
    // the same truth.
    const Enclosure e = EncloseFormula(expr, x, EnclosureOrder::Second);
    const Enclosure e_value = EncloseFormula(expr, x, EnclosureOrder::Value);
    const auto where = [&](double p) {
        std::ostringstream s;
        // Seventeen digits give a double back exactly, so a failing interval and point can be
        // typed in again from the message.
        s.precision(17);
        s << f.text << " over [" << x.lo << ", " << x.hi << "] at " << p << ": ";
        return s.str();
    };
    for (const double p : points) {
        const Series s = f.at(Series::Variable(p));
        // The order of these tests matters: a point the oracle can't judge is dropped before its
        // other flags are read, and the value is compared only once the point is known to be
        // defined and within single precision.
        if (s.unsure) continue;
        if (!s.defined) {
            // Only a claim of being defined everywhere is wrong here. 1/X over [-1, 1] has no
            // value at 0 but has one at 0.5, so an enclosure that claims neither certainty passes
            // at both points.
            if (e.CertainlyDefined()) failures.push_back(where(p) + "undefined, but the enclosure says defined");
            continue;
        }
        if (s.beyond_single) {
            // The program faults at p; an enclosure that is not empty says so.
            if (!e.CertainlyUndefined() && !e.flags.beyond_single)
                failures.push_back(where(p) + "beyond single precision, but the enclosure does not say so");
            continue;
        }
        if (e.CertainlyUndefined()) failures.push_back(where(p) + "defined, but the enclosure is empty");
        if (!oracle::DerivativeInside(s, 0, e.value) || !oracle::DerivativeInside(s, 0, e_value.value)) {
            std::ostringstream m;
            m.precision(17);
            m << where(p) << "value " << oracle::DerivativeText(s, 0) << " outside [" << e.value.lo << ", "
              << e.value.hi << "]";
            failures.push_back(m.str());
        }
        // At a kink or an end there is a value but no derivative to compare, so the point has done
        // its work with the value check above.
        if (!s.smooth) continue;
        for (int n = 1; n <= 2; ++n) {
            // The series holds f''/2, but DerivativeInside multiplies by n!, so e.second is
            // compared as the full second derivative. X*X at 3 has the coefficients 9, 6 and 1,
            // and the last one times 2! gives 2.
            const Interval d = n == 1 ? e.first : e.second;
            if (!oracle::DerivativeInside(s, n, d)) {
                std::ostringstream m;
                m.precision(17);
                m << where(p) << "derivative " << n << " " << oracle::DerivativeText(s, n) << " outside [" << d.lo
                  << ", " << d.hi << "]";
                failures.push_back(m.str());
            }
        }
    }
    return failures;
}

TEST(IntervalOracle, EveryFunctionOverRandomIntervalsHoldsArbsValuesAndDerivatives) {
    FormulaMaker maker(20270104);
    // Each function of an affine argument, over intervals that meet its
    // domain's edges, poles and branch points.
    static const char* const kArguments[] = {"X", "2*X-1", "X/3+.1", "1-X*X"};
    int checked = 0;
    for (const FunctionRow& row : kFunctionTable) {
        for (const char* argument : kArguments) {
            const std::string text = std::string(row.spelling) + argument + ")";
            const Formula inner = [&] {
                Formula g;
                g.text = argument;
                const std::string a = argument;
                // The argument is kept as a std::string so that == compares characters; on the
                // bare pointer it would compare addresses.
                g.at = [a](const Series& x) {
                    if (a == "X") return x;
                    if (a == "2*X-1") return oracle::Sub(oracle::Mul(Series::Constant("2"), x), Series::Constant("1"));
                    if (a == "X/3+.1")
                        return oracle::Add(oracle::Div(x, Series::Constant("3")), Series::Constant(".1"));
                    // This last return takes whatever the tests above did not match, now 1-X*X. A
                    // new entry in kArguments needs its own branch, or it is checked against this
                    // formula.
                    return oracle::Sub(Series::Constant("1"), oracle::Mul(x, x));
                };
                return g;
            }();
            const FunctionCode code = row.code;
            const Formula f{text, [inner, code](const Series& x) { return oracle::Apply(code, inner.at(x)); }};
            for (int trial = 0; trial < 60; ++trial) {
                // The first eight trials slide a window of width 0.5 in steps of 0.25, from [-1,
                // -0.5] to [0.75, 1.25]. These ends are exact in binary, so -1, 0 and 1 are hit
                // exactly, which random centres hardly ever do.
                const Interval x = trial < 8 ? Interval{-1.0 + trial * 0.25, -0.5 + trial * 0.25} : maker.MakeX();
                const auto failures = CheckFormula(f, x, maker.Points(x, 6));
                // The message is built only when the assertion fails, so front() is not called on
                // an empty vector. ASSERT ends the test at the first bad formula.
                ASSERT_TRUE(failures.empty()) << failures.front();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(IntervalOracle, RandomFormulasOverRandomIntervalsHoldArbsValuesAndDerivatives) {
    FormulaMaker maker(4021);
    int defined_points = 0;
    for (int trial = 0; trial < 6000; ++trial) {
        const Formula f = maker.Make(4);
        const Interval x = maker.MakeX();
        // Three fixed points and four random ones make seven per trial and 42000 in all, so the
        // bound at the end asks for a little more than one defined point in seven.
        const auto points = maker.Points(x, 4);
        const auto failures = CheckFormula(f, x, points);
        ASSERT_TRUE(failures.empty()) << failures.front();
        for (const double p : points) defined_points += f.at(Series::Variable(p)).defined ? 1 : 0;
    }
    // The families must reach defined points, or the test shows nothing.
    EXPECT_GT(defined_points, 6000);
}

// Small builders of formulas with their oracles, for the hand-picked cases.
Formula X() {
    return {"X", [](const Series& x) { return x; }};
}
// The sign may be part of the text: K("-2") stays unambiguous because Op puts each operand in
// parentheses, as in (X)^(-2).
Formula K(const std::string& decimal) {
    return {decimal, [decimal](const Series&) { return Series::Constant(decimal); }};
}
Formula Op(char op, const Formula& a, const Formula& b) {
    return {"(" + a.text + ")" + op + "(" + b.text + ")", [a, b, op](const Series& x) {
                const Series l = a.at(x);
                const Series r = b.at(x);
                switch (op) {
                    case '+': return oracle::Add(l, r);
                    case '-': return oracle::Sub(l, r);
                    case '*': return oracle::Mul(l, r);
                    case '/': return oracle::Div(l, r);
                    // Here the default is the power, while in FormulaMaker::Make it is the
                    // division. Any other character in `op` would be checked against a power.
                    default: return oracle::Pow(l, r);
                }
            }};
}
Formula Fn(FunctionCode code, const Formula& a) {
    // The code serves as the index into kFunctionTable, so this relies on the rows standing in the
    // order of the enum; a row out of place would give the text of another function than the
    // oracle applies.
    return {std::string(kFunctionTable[static_cast<size_t>(code)].spelling) + a.text + ")",
            [a, code](const Series& x) { return oracle::Apply(code, a.at(x)); }};
}

// The edges the random draws rarely hit: exact ends of domains, the
// arccosine's branch point, poles, whole powers of negative bases, values
// beyond single precision.
TEST(IntervalOracle, EdgesOfTheDomainsHoldArbsValues) {
    struct Case {
        Formula f;
        Interval x;
    };
    using F = FunctionCode;
    const Case cases[] = {
        {Fn(F::ASR, X()), {0.5, 1}},
        {Fn(F::AS, X()), {-1, -0.5}},
        {Fn(F::ACR, X()), {-0.25, 0.25}},
        {Fn(F::AC, X()), {-1, 0}},
        {Fn(F::ACR, X()), {0, 1}},
        {Fn(F::L, X()), {0, 2}},
        {Op('^', X(), K(".5")), {0, 4}},
        {Op('^', X(), K("-2")), {-1, 1}},
        {Op('^', Op('-', X(), K("1")), K("3")), {-2, 0}},
        {Op('^', X(), X()), {0.1, 2}},
        {Fn(F::TR, X()), {1.5, 1.6}},
        {Fn(F::T, X()), {89, 91}},
        {Op('*', Fn(F::AB, X()), X()), {-1e-3, 1e-3}},
        {Op('/', K("1"), Op('-', Op('*', X(), X()), K("2"))), {1.4, 1.5}},
        {Op('-', Fn(F::AG, X()), Fn(F::AN, X())), {30, 31}},
        {Op('^', K("-2"), X()), {1.5, 3.5}},
    };
    FormulaMaker maker(7);
    for (const Case& c : cases) {
        std::vector<double> points = maker.Points(c.x, 20);
        // Steps of an eighth reach the special points that random draws miss: over [-1, 1] the
        // step is 0.25 and the fifth point is 0, the pole of X^-2. The interval must have some
        // width, or the step is 0 and the loop never ends.
        for (double p = c.x.lo; p <= c.x.hi; p += (c.x.hi - c.x.lo) / 8) points.push_back(p);
        const auto failures = CheckFormula(c.f, c.x, points);
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
}

// The interval type's own operations at points of random intervals, over
// magnitudes from tiny to near overflow.
TEST(IntervalOracle, OperationsHoldTheExactResultsOfTheirPoints) {
    std::mt19937 random(99);
    const auto make = [&] {
        const int exponent = std::uniform_int_distribution<int>(-300, 300)(random);
        const double scale =
            std::ldexp(1.0, std::uniform_int_distribution<int>(0, 3)(random) == 0 ? exponent : exponent / 60);
        const double a = std::uniform_real_distribution<double>(-scale, scale)(random);
        const double b = std::uniform_real_distribution<double>(-scale, scale)(random);
        return Interval{std::min(a, b), std::max(a, b)};
    };
    for (int trial = 0; trial < 20000; ++trial) {
        const Interval a = make();
        const Interval b = make();
        const double p = std::uniform_real_distribution<double>(a.lo, a.hi)(random);
        const double q = std::uniform_real_distribution<double>(b.lo, b.hi)(random);
        // `sp` and `sq` are series in the same variable although p and q are independent, so their
        // derivatives mean nothing together. Only coefficient 0, the value, is compared below.
        const Series sp = Series::Variable(p);
        const Series sq = Series::Variable(q);
        // These checks ask only that the exact result lies inside; an interval much wider than
        // needed passes as well.
        EXPECT_TRUE(oracle::DerivativeInside(oracle::Add(sp, sq), 0, a + b)) << p << " + " << q;
        EXPECT_TRUE(oracle::DerivativeInside(oracle::Sub(sp, sq), 0, a - b)) << p << " - " << q;
        EXPECT_TRUE(oracle::DerivativeInside(oracle::Mul(sp, sq), 0, a * b)) << p << " * " << q;
        bool by_zero = false;
        const Interval quotient = Divide(a, b, by_zero);
        // The flag has to match in both directions: a missed zero fails, and so does a warning for
        // a divisor that holds none. The quotient is still checked for q other than 0 when b spans
        // zero.
        EXPECT_EQ(by_zero, b.Contains(0));
        if (q != 0) {
            EXPECT_TRUE(oracle::DerivativeInside(oracle::Div(sp, sq), 0, quotient)) << p << " / " << q;
        }
        EXPECT_TRUE(oracle::DerivativeInside(oracle::Mul(sp, sp), 0, Square(a))) << p << "^2";
        const long n = std::uniform_int_distribution<long>(-5, 7)(random);
        bool power_by_zero = false;
        // A seventh power of 2^300 is 2^2100, beyond the double range that ends just under 2^1024,
        // and the enclosure has to hold such results too.
        const Interval power = IntegerPower(a, n, power_by_zero);
        const Series sn = Series::Constant(std::to_string(n));
        const Series exact = oracle::Pow(sp, sn);
        if (exact.defined) {
            EXPECT_TRUE(oracle::DerivativeInside(exact, 0, power)) << p << "^" << n;
        }
        // Only p has to be non-negative; `a` may reach below zero. For [-1, 4] the result must
        // still hold 1.5, the root of 2.25.
        if (p >= 0) {
            EXPECT_TRUE(oracle::DerivativeInside(oracle::Pow(sp, Series::Constant(".5")), 0, SquareRoot(a)))
                << "sqrt " << p;
        }
    }
}

TEST(IntervalOracle, TypedDecimalsAreEnclosedNotTheirFloats) {
    // 0.1 and 1.000001 are no floats: the enclosure of the formula holds the
    // decimals, and so does a constant group the compiler folded.
    static const char* const kTexts[] = {".1*X", "X-1.000001", "(1/3)*X", "X*(2/7+.1)", "LN(.3)+X", "X^(1/3)"};
    FormulaMaker maker(3);
    // The entries pair with kTexts by index, so both lists need the same order and length.
    const std::vector<std::function<Series(const Series&)>> truths = {
        [](const Series& x) { return oracle::Mul(Series::Constant(".1"), x); },
        [](const Series& x) { return oracle::Sub(x, Series::Constant("1.000001")); },
        [](const Series& x) { return oracle::Mul(oracle::Div(Series::Constant("1"), Series::Constant("3")), x); },
        [](const Series& x) {
            return oracle::Mul(
                x, oracle::Add(oracle::Div(Series::Constant("2"), Series::Constant("7")), Series::Constant(".1")));
        },
        [](const Series& x) { return oracle::Add(oracle::Apply(FunctionCode::L, Series::Constant(".3")), x); },
        [](const Series& x) { return oracle::Pow(x, oracle::Div(Series::Constant("1"), Series::Constant("3"))); },
    };
    for (size_t i = 0; i < truths.size(); ++i) {
        const Formula f{kTexts[i], truths[i]};
        for (const double p : {0.7, 1.0, 3.0, 1e-5}) {
            // A point interval leaves no width from X to hide an error. As a float .1 is about
            // 0.1000000015, so at X = 3 a tight enclosure built on it would lie near 0.3000000045
            // and miss 0.3.
            const auto failures = CheckFormula(f, Interval::Point(p), {p});
            EXPECT_TRUE(failures.empty()) << failures.front();
        }
    }
}

}  // namespace
}  // namespace velunis
