// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

#include "expr/compiler.h"
#include "support/case_names.h"

namespace velunis {
namespace {

constexpr float kDefined = 10.0f;
constexpr float kUndefined = 11.0f;

using Evaluator = void (*)(const CompiledExpression&, float, float&, float&);

CompiledExpression Compiled(std::string text) {
    CompiledExpression expr;
    float status = -1.0f;
    CompileExpression(expr, text, status);
    EXPECT_EQ(status, 0.0f) << text;
    return expr;
}

struct ValueCase {
    const char* text;
    float x;
    float value;      // NaN: undefined at x
    float tolerance;  // 0: exactly this float
};

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << "'" << c.text << "' at " << Shown(c.x) << (std::isnan(c.value) ? " undefined" : " gives " + Shown(c.value));
}

// Both evaluators must give every case: the recorded program and the
// reduction it was recorded from.
class Evaluation : public testing::TestWithParam<std::tuple<Evaluator, ValueCase>> {};

TEST_P(Evaluation, GivesTheValueOrUndefined) {
    const auto [evaluate, c] = GetParam();
    const CompiledExpression expr = Compiled(c.text);
    float y = -12345.0f;
    float status = kDefined;
    evaluate(expr, c.x, y, status);
    if (std::isnan(c.value)) {
        EXPECT_EQ(status, kUndefined) << c.text << " at " << c.x << " gave " << y;
        return;
    }
    ASSERT_EQ(status, kDefined) << c.text << " at " << c.x;
    if (c.tolerance == 0.0f) {
        EXPECT_EQ(y, c.value) << c.text << " at " << c.x;
    } else {
        EXPECT_NEAR(y, c.value, c.tolerance) << c.text << " at " << c.x;
    }
}

const ValueCase kValueCases[] = {
    // Precedence and grouping.
    {"2^3^2", 0, 64, 0}, {"-X^2", 3, -9, 0}, {"(-2)^2", 0, 4, 0}, {"-2^2", 0, -4, 0},
    {"8/2/2", 0, 2, 0}, {"8/2*2", 0, 8, 0}, {"1-2+3", 0, 2, 0}, {"2+3*4^2", 0, 50, 0},
    {"X^2-2", 1.5f, 0.25f, 0}, {"2*SIN(X)^2", 1, 1.416147f, 1e-6f}, {"+X", 7, 7, 0},
    {"(-1)*(-1)*X", 5, 5, 0}, {"-(-(-(-(-(-(-X))))))*(X)*(1/X)", 2, -2, 0},
    // Powers: negative bases need whole exponents, 0 needs a non-negative one.
    {"X^(1/3)", -8, kNone, 0}, {"X^(1/3)", 8, 2, 1e-6f}, {"X^2", -3, 9, 0}, {"X^3", -2, -8, 0},
    {"X^(-1)", 0, kNone, 0}, {"X^0", 0, 1, 0}, {"X^0.5", 2, 1.4142135f, 0},
    // Domains.
    {"1/(X-1)", 1, kNone, 0}, {"LN(X)", 0, kNone, 0}, {"LN(X)", -1, kNone, 0}, {"LOG(X)", 0, kNone, 0},
    {"LOG(X)", -1, kNone, 0}, {"LOG(X)", 1000, 3, 0}, {"LN(NE)", 0, 1, 1e-6f},
    {"ASI(X)", 1.5f, kNone, 0}, {"ACO(X)", 1.5f, kNone, 0}, {"ASG(X)", -1.0001f, kNone, 0},
    {"ACG(X)", 1.0001f, kNone, 0},
    // Inverse functions and their exact ends.
    {"ASI(1)", 0, 1.570796f, 0}, {"ASI(-1)", 0, -1.570796f, 0}, {"ASG(-1)", 0, -90, 0}, {"ASG(1)", 0, 90, 0},
    {"ACO(0)", 0, 1.570796f, 0}, {"ACG(0)", 0, 90, 0}, {"ACO(-0.5)", 0, 2.094395f, 2e-6f},
    {"ACG(-0.5)", 0, 120, 1e-4f}, {"ASG(0.5)", 0, 30, 1e-4f}, {"ACO(1)", 0, 0, 0}, {"ACO(-1)", 0, 3.141593f, 0},
    {"ATA(1)", 0, 0.7853982f, 1e-6f}, {"ATG(1)", 0, 45, 1e-4f}, {"ABS(X)", -2.5f, 2.5f, 0},
    // Degrees use P = 3.141593, a little above pi.
    {"SIG(90)", 0, 1, 1e-7f}, {"COG(60)", 0, 0.5f, 1e-6f}, {"TAG(45)", 0, 1, 1e-6f},
    {"TAG(90)", 0, -6.137956e6f, 1e3f},
    // Beyond single precision.
    {"EXP(100)", 0, kNone, 0}, {"ALO(40)", 0, kNone, 0}, {"ALO(38)", 0, 1e38f, 0}, {"EXP(X)", 88, 1.6516363e38f, 1e32f},
    {"X*X", 2e19f, kNone, 0}, {"X^2", 2e19f, kNone, 0}, {"X+X", 3e38f, kNone, 0}, {"X/0.5", 3e38f, kNone, 0},
    // Values of the help page and the calculator.
    {"(SIN(X))+(COS(X))", 0.7f, 1.4090598f, 1e-5f}, {"ABS(SIN(X))+(1+(X))", 0.7f, 2.3442177f, 1e-5f},
    {"SIN(3.1416/2)+3*(TAN(3.1416/6))^(1/2)-3^(1/3)/(LOG(24/3)-3)", 0, 3.9670f, 1e-3f},
    {"2^10", 0, 1024, 0}, {"X*2", 1, 2, 0}, {"sin(p/2)", 0, 1, 0},
    // A non-finite x cannot be stored: undefined wherever X appears.
    {"X", std::numeric_limits<float>::infinity(), kNone, 0}, {"X*0", kNone, kNone, 0}, {"2", kNone, 2, 0},
};

std::string EvaluationName(const testing::TestParamInfo<std::tuple<Evaluator, ValueCase>>& p) {
    const Evaluator evaluate = std::get<0>(p.param);
    const ValueCase& c = std::get<1>(p.param);
    const std::string by = evaluate == &EvaluateExpression ? "Recorded " : "Reduction ";
    return CaseName(by + c.text + " at " + Shown(c.x), p.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, Evaluation,
                         testing::Combine(testing::Values(&EvaluateExpression, &EvaluateByReduction),
                                          testing::ValuesIn(kValueCases)),
                         EvaluationName);

TEST(EvaluateExpression, DoesNotDependOnEarlierEvaluations) {
    const CompiledExpression expr = Compiled("1/(X-2)+SIN(X)*X^2");
    float first = 0.0f;
    float status = kDefined;
    EvaluateExpression(expr, 1.0f, first, status);
    float y = 0.0f;
    EvaluateExpression(expr, 2.0f, y, status);
    EXPECT_EQ(status, kUndefined);
    status = kDefined;
    EvaluateExpression(expr, 1.0f, y, status);
    EXPECT_EQ(status, kDefined);
    EXPECT_EQ(y, first);
}

TEST(EvaluateExpression, LeavesADefinedStatusAlone) {
    // Only a fault writes the status; whatever the caller put there stays.
    const CompiledExpression expr = Compiled("X+1");
    float y = 0.0f;
    float status = 40.0f;
    EvaluateExpression(expr, 1.0f, y, status);
    EXPECT_EQ(status, 40.0f);
    EXPECT_EQ(y, 2.0f);
}

TEST(EvaluateExpression, WithoutAProgramReducesTheTokens) {
    // A token list set up by hand (the state a fresh run starts in, or a
    // test's own list) has no recorded program.
    CompiledExpression expr = Compiled("X*3");
    expr.program = EvaluationProgram{};
    float y = 0.0f;
    float status = kDefined;
    EvaluateExpression(expr, 2.0f, y, status);
    EXPECT_EQ(status, kDefined);
    EXPECT_EQ(y, 6.0f);
}

}  // namespace
}  // namespace velunis
