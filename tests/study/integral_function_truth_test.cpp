// SPDX-License-Identifier: GPL-2.0-or-later
// The integral function against the true integral: the value the prompt
// row shows at the column where the sweep is stopped must hold the truth
// within its "±" bound, or within half a unit of its last digit when it
// has none; where the integral diverges the pass stops at the pole. Cases
// where halves that agree by chance or samples around a singularity fool
// a method without proof, and functions drawn from families whose
// antiderivative is known, on random axes (the generators of
// support/study_families.h). A key after {wait N} arrives while the sweep
// visits its (N+1)th column: the forward pass first, then the backward one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/study_families.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

// The value the prompt row shows after "f(x) dx =", and its bound.
struct Shown {
    bool found = false;
    double value = 0;
    double bound = 0;    // 0 when none is written
    bool clean = false;  // nothing else up to the Esc prompt, which is whole
    std::string line;
};

Shown ReadShown(const HeadlessRun& run) {
    const ProgramState& s = run.v->state;
    Shown shown;
    shown.line = run.TextAt(s.TextRows, 1, s.PromptColumn - 2);
    // The curve may cross "f(x) dx": the value follows its "=".
    const size_t at = shown.line.find('=');
    if (at == std::string::npos) return shown;
    const char* start = shown.line.c_str() + at + 1;
    char* end = nullptr;
    shown.value = std::strtod(start, &end);
    if (end == start) return shown;
    shown.found = true;
    std::string rest(end);
    const std::string pm = "±";
    const size_t sign = rest.find_first_not_of(' ');
    if (sign != std::string::npos && rest.compare(sign, pm.size(), pm) == 0) {
        const char* b = rest.c_str() + sign + pm.size();
        shown.bound = std::strtod(b, &end);
        rest = end;
    }
    // A cell the curve crosses reads as no character; anything else must
    // be blank.
    const std::string crossed = "\xEF\xBF\xBD";
    for (size_t p = rest.find(crossed); p != std::string::npos; p = rest.find(crossed))
        rest.replace(p, crossed.size(), " ");
    shown.clean = rest.find_first_not_of(' ') == std::string::npos &&
                  run.TextAt(s.TextRows, s.PromptColumn - 1, 14) == "|Continua Menú";
    return shown;
}

// A float's own resolution near v.
double FloatPlace(double v) {
    const float f = static_cast<float>(std::fabs(v));
    return static_cast<double>(std::nextafter(f, INFINITY) - f);
}

// What is wrong with the shown value against the truth (empty when right).
std::string Judge(const Shown& shown, long double truth) {
    if (!shown.found) return "no value shown: '" + shown.line + "'";
    if (!shown.clean) return "more than the value on the row: '" + shown.line + "'";
    const double allowed = shown.bound > 0 ? shown.bound : DisplayHalfUnit(static_cast<float>(shown.value));
    const long double off = std::fabs(static_cast<long double>(shown.value) - truth);
    if (off <= allowed + 2 * FloatPlace(shown.value)) return "";
    return "shown '" + shown.line + "', truth " + testing::families::Number(truth);
}

// Default axes: column k is at x = (k - 320) / 40.
std::string From(const std::string& f, const std::string& start, int wait) {
    return "A" + f + "{Enter}OH" + start + "{Enter}{wait " + std::to_string(wait) + "}{Esc}";
}

TEST(IntegralFunctionTruthTest, ShownValuesHoldTheTruth) {
    struct Case {
        std::string f;
        std::string start;
        int wait;
        long double truth;
    };
    // The constants as the formula's floats hold them.
    const long double c1 = 0.0126f, c2 = 0.3f, c3 = 0.3333f, x0 = 0.01f, x1 = 1.025f;
    const auto wave = [](long double x) { return (1 - std::cos(1000 * x)) / 1000; };
    const auto root = [&](long double x) { return 2 * (x < c1 ? -1 : 1) * std::sqrt(std::fabs(x - c1)); };
    const auto kink = [&](long double x) { return (x - c2) * std::fabs(x - c2) / 2; };
    const auto logarithm = [&](long double x) { return (x - c3) * std::log(std::fabs(x - c3)) - x; };
    const std::vector<Case> cases = {
        // Fast oscillation: 160 turns a unit, on both passes (x = 1, 2.5, -1).
        {"SIN(1000*X)", "0", 39, wave(1)},
        {"SIN(1000*X)", "0", 99, wave(2.5)},
        {"SIN(1000*X)", "0", 339, wave(-1)},
        // A bound long enough to need more than the usual blanks after it.
        {"SIN(1000*X)+1", "0", 340, wave(-x1) - x1},
        // An integrable singularity between two columns, then its far side.
        {"1/ABS(X-.0126)^.5", "0", 40, root(x1) - root(0)},
        {"1/ABS(X-.0126)^.5", "0", 339, root(-1) - root(0)},
        {"LN(ABS(X-.3333))", "0", 40, logarithm(x1) - logarithm(0)},
        // A kink at a column, and beyond it.
        {"ABS(X-.3)", "0", 11, kink(c2) - kink(0)},
        {"ABS(X-.3)", "0", 39, kink(1) - kink(0)},
        {"ABS(X-.3)", "0", 319, kink(-0.5L) - kink(0)},
        // Near a pole, and from a start between columns (each way).
        {"TAN(X)", "0", 59, -std::log(std::cos(1.5L))},
        {"EXP(X)", ".01", 38, std::exp(1.0L) - std::exp(x0)},
        {"EXP(X)", ".01", 339, std::exp(-1.0L) - std::exp(x0)},
    };
    for (const Case& c : cases) {
        const HeadlessRun run = RunScript(From(c.f, c.start, c.wait));
        const std::string problem = Judge(ReadShown(run), c.truth);
        EXPECT_EQ(problem, "") << c.f << " from " << c.start << ", wait " << c.wait;
    }
}

TEST(IntegralFunctionTruthTest, APassStopsWhereTheIntegralDiverges) {
    struct Case {
        const char* f;
        const char* start;
        const char* prompt;
        const char* upper;  // the row above: cleared once a pass has begun
    };
    const std::string cleared(12, ' ');
    for (const Case& c : {
             Case{"1/(X-.0126)", "-1", "x= .0126 , NO CONVERGEIX         ", cleared.c_str()},  // between columns
             Case{"TAN(X)", "-1", "x= 1.5708 , NO CONVERGEIX         ", cleared.c_str()},
             Case{"1/(X+.0126)", "1", "x=-.0126 , NO CONVERGEIX         ", cleared.c_str()},  // the backward pass
             Case{"1/(X+.0126)^2", "0", "x=-.0126 , NO CONVERGEIX         ", cleared.c_str()},
             Case{"1/(X-.01)", ".005", "x= .01 , NO CONVERGEIX         ", "⌠           "},  // before the first column
         }) {
        const HeadlessRun run = RunScript(std::string("A") + c.f + "{Enter}OH" + c.start + "{Enter}");
        const std::string label = std::string(c.f) + " from " + c.start;
        EXPECT_EQ(run.TextAt(30, 1, static_cast<int>(std::string(c.prompt).size())), c.prompt) << label;
        EXPECT_EQ(run.TextAt(29, 1, 12), c.upper) << label;
        EXPECT_EQ(run.State()["AbortFlag"], 2) << label;
    }
}

// Every column's value is a partial sum: one near the start keeps all its
// digits even when the pass's total is thousands of times larger (the
// kink at .3 must be measured as finely as that value needs, not the total).
TEST(IntegralFunctionTruthTest, ValuesNearTheStartKeepTheirDigitsBesideALargeTotal) {
    const long double c = 0.3f, x = 0.3f;
    const long double truth = (x - c) * std::fabs(x - c) / 2 + std::pow(x, 5.0L) / 5 + c * c / 2;
    const HeadlessRun run = RunScript(From("ABS(X-.3)+X^4", "0", 11));
    const Shown shown = ReadShown(run);
    EXPECT_EQ(shown.bound, 0) << shown.line;
    EXPECT_EQ(Judge(shown, truth), "");
}

// In 40 columns the row has no room for a bound: the value keeps only the
// digits the bound leaves right, and the Esc prompt stays whole.
TEST(IntegralFunctionTruthTest, FortyColumnsLeaveTheBoundOut) {
    const HeadlessRun run = RunScript(From("SIN(1000*X)", "0", 19), {"C"});
    const Shown shown = ReadShown(run);
    EXPECT_TRUE(shown.clean) << shown.line;
    EXPECT_EQ(shown.bound, 0) << shown.line;
    EXPECT_EQ(run.TextAt(run.v->state.TextRows - 1, 1, 4), "⌠  1");
}

// A function with its antiderivative, both with the formula's constants.
struct IntegralDraw {
    std::string f;
    std::function<long double(long double)> antiderivative;
};

using testing::families::Factor;
using testing::families::Minus;
using testing::families::Plus;
using testing::families::Rng;
using testing::families::SignedConstant;
using testing::families::Window;

long double Held(const testing::families::Signed& c) { return static_cast<float>(c.value()); }

// A*SIN(a*X+b)+c, from one to sixty half periods in the window.
IntegralDraw Wave(Rng& r, const Window& w) {
    const auto A = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
    const auto a = SignedConstant(r.Sign() * r.Int(1, 60) * static_cast<double>(testing::families::kPi) / w.Width(), 3);
    const auto b = SignedConstant(r.Uniform(-3, 3), 3), c = SignedConstant(r.Uniform(-1, 1), 3);
    const long double Av = Held(A), av = Held(a), bv = Held(b), cv = Held(c);
    return {Factor(A) + "SIN(" + Factor(a) + "X" + Plus(b) + ")" + Plus(c),
            [=](long double x) { return -Av / av * std::cos(av * x + bv) + cv * x; }};
}

// A*(X-r)^n for n = 2 or 3, of size about 1 over the window.
IntegralDraw Power(Rng& r, const Window& w) {
    const int n = r.Int(2, 3);
    const auto A = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) / std::pow(w.Width() / 2, n), 3);
    const auto root = SignedConstant(w.At(r.Uniform(0.1, 0.9)), 3);
    const long double Av = Held(A), rv = Held(root);
    return {Factor(A) + "(" + Minus("X", root) + ")^" + std::to_string(n),
            [=](long double x) { return Av * std::pow(x - rv, n + 1) / (n + 1); }};
}

// A*EXP(a*X), growing or falling by up to e^6 over the window.
IntegralDraw Exponential(Rng& r, const Window& w) {
    const auto A = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)), 3);
    const auto a = SignedConstant(r.Sign() * r.Uniform(0.5, 6) / w.Width(), 3);
    const long double Av = Held(A), av = Held(a);
    return {Factor(A) + "EXP(" + Factor(a) + "X)", [=](long double x) { return Av / av * std::exp(av * x); }};
}

// A*ABS(X-k)+c, a kink inside the window.
IntegralDraw Kink(Rng& r, const Window& w) {
    const auto A = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) / w.Width(), 3);
    const auto k = SignedConstant(w.At(r.Uniform(0.1, 0.9)), 3), c = SignedConstant(r.Uniform(-1, 1), 3);
    const long double Av = Held(A), kv = Held(k), cv = Held(c);
    return {Factor(A) + "ABS(" + Minus("X", k) + ")" + Plus(c),
            [=](long double x) { return Av * (x - kv) * std::fabs(x - kv) / 2 + cv * x; }};
}

// A*ABS(X-k)^.5, a cusp with a vertical tangent inside the window.
IntegralDraw Cusp(Rng& r, const Window& w) {
    const auto A = SignedConstant(r.Sign() * std::pow(10.0, r.Uniform(-1, 1)) / std::sqrt(w.Width()), 3);
    const auto k = SignedConstant(w.At(r.Uniform(0.1, 0.9)), 3);
    const long double Av = Held(A), kv = Held(k);
    return {Factor(A) + "ABS(" + Minus("X", k) + ")^.5",
            [=](long double x) { return Av * (x < kv ? -1 : 1) * 2 * std::pow(std::fabs(x - kv), 1.5L) / 3; }};
}

constexpr uint64_t kSeed = 20270105;
constexpr int kDrawsPerFamily = 4;

TEST(IntegralFunctionTruthTest, FamiliesWithKnownIntegrals) {
    using namespace testing::families;
    struct Family {
        const char* name;
        IntegralDraw (*make)(Rng&, const Window&);
    };
    for (const Family& family : {Family{"wave", Wave}, Family{"power", Power}, Family{"exponential", Exponential},
                                 Family{"kink", Kink}, Family{"cusp", Cusp}}) {
        for (int i = 0; i < kDrawsPerFamily; ++i) {
            Rng r(kSeed + static_cast<uint64_t>(i) * 31 + std::string(family.name).size());
            testing::TypedAxes axes;
            std::string tail;
            Window w = MakeWindow(r, axes, tail);
            // 40 columns have no room for a bound (see above).
            while (tail.find('C') != std::string::npos) w = MakeWindow(r, axes, tail);
            const IntegralDraw d = family.make(r, w);
            MakeYAxis(r, axes, 1);
            const std::string typed = TypedX(r, w);
            const std::vector<std::string> args = tail.empty() ? std::vector<std::string>{} : std::vector{tail};
            const int steps = 600 / w.plot_step;
            for (const int wait : {r.Int(0, steps - 1), r.Int(0, steps - 1)}) {
                const std::string keys = "A" + d.f + AxisKeys(axes, 5) + "{Enter}OH" + typed + "{Enter}{wait " +
                                         std::to_string(wait) + "}{Esc}";
                const HeadlessRun run = RunScript(keys, args);
                const ProgramState& s = run.v->state;
                // The column the sweep stopped at: forward from the first
                // column at or after the start, then backward from it.
                const float x0 = std::strtof(typed.c_str(), nullptr);
                int first = kFirstPlotColumn;
                while (first < kLastPlotColumn && ColumnX(s, static_cast<float>(first)) < x0) first += s.PlotStep;
                const int ahead = (kLastPlotColumn - first) / s.PlotStep;
                const int k = wait < ahead ? first + s.PlotStep * (wait + 1) : first - s.PlotStep * (wait - ahead + 1);
                const float x = ColumnX(s, static_cast<float>(k));
                const std::string label = std::string(family.name) + ": " + d.f + " X unit " + axes.x.unit + " from -" +
                                          std::to_string(axes.x.below) + " tail '" + tail + "' start " + typed +
                                          " wait " + std::to_string(wait);
                const std::string at = FormatNumber(RoundForDisplay(x));
                ASSERT_EQ(run.TextAt(s.TextRows - 1, 3, static_cast<int>(at.size())), at) << label;
                const long double truth = d.antiderivative(x) - d.antiderivative(x0);
                EXPECT_EQ(Judge(ReadShown(run), truth), "") << label;
            }
        }
    }
}

}  // namespace
}  // namespace velunis
