// SPDX-License-Identifier: GPL-2.0-or-later
// The definite integral, the arc length and the area between two functions
// against their true values: singular ends, poles just outside the limits,
// kinks, crossings, oscillation, integrable singularities between samples,
// narrow and wide axes. The truth must lie within the bound the prompt line
// states: the "±" figure when there is one, else the half unit of the last
// digit shown (with the tenth the program allows beyond it). Where the
// integral does not exist the sweep must stop at the pole with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

constexpr int kPrompt = 30;

// The number after `label` on the prompt line, and the bound after "±".
struct Shown {
    double value = 0;
    double bound = 0;  // 0 when none is printed
};

Shown ReadShown(const HeadlessRun& run, const std::string& label) {
    const std::string line = run.TextAt(run.v->state.TextRows, 1, 40);
    const size_t at = line.find(label);
    EXPECT_NE(at, std::string::npos) << line;
    Shown shown;
    if (at == std::string::npos) return shown;
    const char* rest = line.c_str() + at + label.size();
    char* end = nullptr;
    shown.value = std::strtod(rest, &end);
    const std::string tail(end);
    const size_t pm = tail.find("±");
    if (pm != std::string::npos) shown.bound = std::strtod(tail.c_str() + pm + std::string("±").size(), nullptr);
    return shown;
}

// The half unit of the last digit a shown value keeps: four decimals up to
// 3, one fewer for each tenfold up to 30000.
double HalfUnit(double value) {
    double unit = 1e-4;
    for (double upper = 3; upper <= 30000; upper *= 10, unit *= 10) {
        if (std::fabs(value) <= upper) return unit / 2;
    }
    return std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 6) / 2;
}

void ExpectWithinStatedBound(const HeadlessRun& run, const std::string& label, double truth, const std::string& name,
                             double last_digit) {
    const ProgramState& s = run.v->state;
    ASSERT_EQ(run.TextAt(s.TextRows, s.PromptColumn, 14), ":Menú Imprimir")
        << name << ": " << run.TextAt(s.TextRows, 1, 40);
    const Shown shown = ReadShown(run, label);
    const double stated = last_digit > 0 ? last_digit : shown.bound > 0 ? shown.bound : 1.1 * HalfUnit(shown.value);
    EXPECT_LE(std::fabs(shown.value - truth), stated)
        << name << ": shown " << shown.value << " ± " << shown.bound << ", truth " << truth;
}

// Composite Simpson in double with n (even) intervals, for the cases
// without a closed form.
double Simpson(const std::function<double(double)>& f, double a, double b, int n) {
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 == 1 ? 4 : 2);
    return sum * h / 3;
}

// The axis fields are reached from F with five Downs; each is emptied
// before the new text.
std::string Axes(const std::string& left, const std::string& right) {
    return "{Down}{Down}{Down}{Down}{Down}{Del}{Del}{Del}{Del}{Del}{Del}{Del}" + left +
           "{Down}{Del}{Del}{Del}{Del}{Del}{Del}{Del}" + right;
}

struct IntegralCase {
    const char* name;
    std::string keys;  // from the first key after the title screen
    const char* label;
    double truth;
    std::vector<std::string> args = {};
    // In 40 columns the line has no room for a bound: the total is rounded
    // to the power of ten the bound reaches, so its last digit is within
    // one unit. The unit of that digit, for these cases.
    double last_digit = 0;
};

TEST(IntegralAccuracyTest, TruthLiesWithinTheStatedBound) {
    const double sqrt_part = 2 * std::sqrt(1.0126) + 2 * std::sqrt(0.9874);
    const double parabola_arc = (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4;
    const auto log_antiderivative = [](double x) { return (x - 0.3333) * std::log(std::fabs(x - 0.3333)) - x; };
    const double log_part = log_antiderivative(1) - log_antiderivative(-1);
    const std::vector<IntegralCase> cases = {
        {"TanUpToNearItsPole", "TAN(X){Enter}O90{Enter}1.57{Enter}", "Integral definida =", -std::log(std::cos(1.57))},
        {"InverseRootFromNearZero", "X^(-.5){Enter}O9.001{Enter}1{Enter}",
         "Integral definida =", 2 - 2 * std::sqrt(0.001)},
        {"LogFromNearZero", "LN(X){Enter}O9.0001{Enter}1{Enter}",
         "Integral definida =", -1 - (0.0001 * std::log(0.0001) - 0.0001)},
        {"PoleJustLeftOfTheLowerLimit", "1/(X+1.0001){Enter}O9-1{Enter}1{Enter}",
         "Integral definida =", std::log(2.0001 / 0.0001)},
        {"SteepInverseSquare", "1/X^2{Enter}O9.01{Enter}1{Enter}", "Integral definida =", 99},
        {"Kink", "ABS(X){Enter}O9-1{Enter}1{Enter}", "Integral definida =", 1},
        {"PartStepsAtBothEnds", "X^2{Enter}O9.01{Enter}.99{Enter}",
         "Integral definida =", (std::pow(0.99, 3) - std::pow(0.01, 3)) / 3},
        {"Oscillation", "SIN(1/X){Enter}O9.01{Enter}1{Enter}",
         "Integral definida =", Simpson([](double x) { return std::sin(1 / x); }, 0.01, 1, 4000000)},
        {"IntegrableSingularityBetweenSamples", "1/ABS(X-.0126)^0.5{Enter}O9-1{Enter}1{Enter}",
         "Integral definida =", sqrt_part},
        {"LogSingularityBetweenSamples", "LN(ABS(X-.3333)){Enter}O9-1{Enter}1{Enter}", "Integral definida =", log_part},
        {"SingularityAtAnIrrationalPoint", "ABS(X*X-2)^(-.5){Enter}O91{Enter}2{Enter}",
         "Integral definida =", std::atan(1.0) + std::acosh(std::sqrt(2.0))},
        // Sampling step 2; and the 40 columns of CGA1, where the line has no
        // room for a bound and shows fewer digits instead.
        {"SingularityEverySecondColumn",
         "1/ABS(X-.0126)^0.5{Enter}O9-1{Enter}1{Enter}",
         "Integral definida =",
         sqrt_part,
         {"R"}},
        {"SingularityInFortyColumns",
         "1/ABS(X-.0126)^0.5{Enter}O9-1{Enter}1{Enter}",
         "Integral definida =",
         sqrt_part,
         {"C"},
         0.01},
        {"TanInFortyColumns",
         "TAN(X){Enter}O90{Enter}1.57{Enter}",
         "Integral definida =",
         -std::log(std::cos(1.57)),
         {"C"},
         0.01},
        {"ArcOfTheParabola", "X^2{Enter}OA0{Enter}1{Enter}", "Integral de línia =", parabola_arc},
        {"ArcFromAVerticalTangent", "X^0.5{Enter}OA0{Enter}1{Enter}", "Integral de línia =", parabola_arc},
        {"ArcAcrossAVerticalTangent", "ABS(X)^0.5{Enter}OA-1{Enter}1{Enter}", "Integral de línia =", 2 * parabola_arc},
        {"AreaAcrossACrossing", "SIN(X){Down}COS(X){Enter}R0{Enter}3{Enter}",
         "Area=", 2 * std::sqrt(2.0) - 1 - std::cos(3.0) - std::sin(3.0)},
        {"AreaOfTwoTriangles", "X{Down}0{Enter}R-1{Enter}.5{Enter}", "Area=", 0.625},
        {"NarrowAxes", "EXP(X)" + Axes("-.01", ".01") + "{Enter}O90{Enter}.005{Enter}",
         "Integral definida =", std::exp(0.005) - 1},
        {"WideAxes", "SIN(X)" + Axes("-10000", "10000") + "{Enter}O90{Enter}3000{Enter}",
         "Integral definida =", 1 - std::cos(3000.0)},
        // Fast oscillation, where halves that agree by chance prove nothing.
        {"FastOscillation", "SIN(1000*X){Enter}O90{Enter}1{Enter}",
         "Integral definida =", (1 - std::cos(1000.0)) / 1000},
        // From the float .001: Arb's rigorous integration gives 636.34548444.
        {"ArcOfFastOscillation", "SIN(1/X){Enter}OA.001{Enter}1{Enter}", "Integral de línia =", 636.34548444},
        // The float 1.570796 lies below pi/2: the integral exists.
        {"TanUpToTheFloatBelowHalfPi", "TAN(X){Enter}O90{Enter}1.570796{Enter}",
         "Integral definida =", -std::log(std::cos(static_cast<double>(1.570796f)))},
    };
    for (const IntegralCase& c : cases) {
        auto run = RunScript("A" + c.keys, c.args);
        ExpectWithinStatedBound(run, c.label, c.truth, c.name, c.last_digit);
    }
}

TEST(IntegralAccuracyTest, TanUpTo157ShowsItsValue) {
    auto run = RunScript("ATAN(X){Enter}O90{Enter}1.57{Enter}");
    const Shown shown = ReadShown(run, "Integral definida =");
    EXPECT_NEAR(shown.value, 7.1355, 0.001);
}

TEST(IntegralAccuracyTest, SweepStopsWhereTheIntegralDoesNotExist) {
    struct Case {
        const char* keys;
        const char* message;
    };
    for (const Case& c : {
             // A pole on a float, and poles between the columns: the
             // integral diverges, whatever the argument's rounding.
             Case{"1/(X-.0125)^2{Enter}O9-1{Enter}1{Enter}", "x= .0125 , NO CONVERGEIX"},
             Case{"1/(X-.0125){Enter}O9-1{Enter}1{Enter}", "x= .0125 , NO CONVERGEIX"},
             Case{"1/(X-.0126)^2{Enter}O9-1{Enter}1{Enter}", "x= .0126 , NO CONVERGEIX"},
             Case{"TAN(2*X){Enter}O90{Enter}1{Enter}", "x= .7854 , NO CONVERGEIX"},
             Case{"1/(X-.0126){Enter}O9-1{Enter}1{Enter}", "x= .0126 , NO CONVERGEIX"},
             Case{"TAN(X){Enter}O90{Enter}2{Enter}", "x= 1.5708 , NO CONVERGEIX"},
             Case{"1/(X*X-2){Enter}O90{Enter}2{Enter}", "x= 1.4142 , NO CONVERGEIX"},
             Case{"1/(X-.0126)^2{Down}0{Enter}R-1{Enter}1{Enter}", "x= .0126 , NO CONVERGEIX"},
             Case{"1/(X-.0126){Enter}OA-1{Enter}1{Enter}", "x= .0126 , NO CONVERGEIX"},
             // A total beyond single precision.
             Case{"ALO(38)*X{Enter}O90{Enter}3{Enter}", "VALOR MASSA GRAN"},
         }) {
        auto run = RunScript(std::string("A") + c.keys);
        const std::string line = run.TextAt(kPrompt, 1, 60);
        EXPECT_NE(line.find(c.message), std::string::npos) << c.keys << ": " << line;
        EXPECT_EQ(run.State()["AbortFlag"], 2) << c.keys;
    }
}

float ResultY(const HeadlessRun& run, int column) { return run.v->study.ResultY[static_cast<size_t>(column - 20)]; }

TEST(IntegralAccuracyTest, IntegralFunctionAgreesWithTheDefiniteIntegral) {
    // From .01, between samples: the start column .025 holds the part step.
    auto one = RunScript("A1{Enter}OH.01{Enter}");
    EXPECT_NEAR(ResultY(one, 321), 0.015, 1e-6);
    EXPECT_NEAR(ResultY(one, 320), -0.01, 1e-6);
    EXPECT_NEAR(ResultY(one, 360), 0.99, 1e-5);
    // The same rule as option 9: the value at x = 1 is the integral shown there.
    auto function = RunScript("ATAN(X){Enter}OH0{Enter}");
    auto definite = RunScript("ATAN(X){Enter}O90{Enter}1.5{Enter}");
    const Shown shown = ReadShown(definite, "Integral definida =");
    EXPECT_NEAR(ResultY(function, 380), shown.value, 0.0006);
    EXPECT_NEAR(ResultY(function, 380), -std::log(std::cos(1.5)), 2e-4);
    // The pole at pi/2 stops the forward pass.
    EXPECT_NE(function.TextAt(kPrompt, 1, 40).find("x= 1.5708 , NO CONVERGEIX"), std::string::npos)
        << function.TextAt(kPrompt, 1, 40);
}

}  // namespace
}  // namespace velunis
