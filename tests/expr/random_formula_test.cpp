// SPDX-License-Identifier: GPL-2.0-or-later
// Many generated formulas, valid and broken, through the compiler and both
// evaluators: every text gets a status of the table, every compiled formula
// a value or "undefined" at every x, and the recorded program gives exactly
// what the step-by-step reduction gives.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/token_tag.h"

namespace velunis {
namespace {

// Feeds generated formulas to the compiler and compares two evaluators bit by bit on what it
// accepts. FormulaGenerator builds a text recursively and may then damage it; the compile result
// is checked for its status and, if accepted, for a well-formed token list before both evaluators
// run at fixed and random x. A second test drives chosen formulas through the special program
// steps over random bit patterns, and a third sends arbitrary bytes through the compiler and both
// evaluators. Fixed seeds let a failing run be repeated.
constexpr size_t kMaxText = 67;

// Formulas and x values draw from the same random_, so adding or dropping a single draw changes
// all that follows, including the counts checked at the end of the first test.
class FormulaGenerator {
public:
    explicit FormulaGenerator(uint32_t seed) : random_(seed) {}

    std::string Next() {
        std::string text;
        // Shapes 0 and 1 pile up leading signs, 2 to 6 give an ordinary formula, and 7 to 9 give
        // an ordinary formula that is then damaged one to three times.
        const int shape = Below(10);
        if (shape < 2) {
            // Leading sign rewrites lengthen the list before its last
            // tokens; end the formula with what the check must still catch.
            const int signs = 1 + Below(10);
            if (Below(2) == 0) {
                for (int i = 0; i < signs; ++i) text += Pick({"(-1)*", "(-X)*", "(-2)^", "(-(-X))+", "-(X)*"});
            } else {
                for (int i = 0; i < signs; ++i) text += "-(";
                // With two signs, the atom X and the ending *, this yields -(-(X))* and leaves the
                // operator waiting for the expression that follows.
                text += Atom(1) + std::string(static_cast<size_t>(signs), ')') + Pick({"*", "+", "/"});
            }
            text += Expression(1);
            // Most endings leave an operator open or put two groups side by side, which must be
            // refused; the empty one keeps the formula as it is.
            text += Pick({"+", "*", "^", "/", "(X)", "(+X)", "(-X)", ")(X", "", "(2)", "(X)(1/X)", "(X)(LN(X))",
                          "(ASI(X))", "(2)(X^(1/3))"});
        } else {
            if (Below(4) == 0) text += Pick({"-", "+"});
            text += Expression(3);
        }
        const int mutations = shape >= 7 ? 1 + Below(3) : 0;
        for (int i = 0; i < mutations; ++i) Mutate(text);
        // The cut may split a name or lose closing brackets, which adds further broken texts.
        if (text.size() > kMaxText) text.resize(kMaxText);
        return text;
    }

    float NextX() {
        static constexpr std::array<float, 6> kScales = {1e-3f, 1.0f, 3.0f, 10.0f, 1e4f, 1e20f};
        // The scales reach from near zero to 1e20, where X*X is about 1e40 and no longer fits a
        // float.
        return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_) * kScales[Index(kScales.size())];
    }

private:
    // Gives 0 to n - 1; n must be positive.
    int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    size_t Index(size_t n) { return static_cast<size_t>(random_() % n); }

    // The list must not be empty. The result is a string of its own, so callers can join it with
    // +.
    std::string Pick(std::initializer_list<std::string_view> choices) {
        return std::string(choices.begin()[Index(choices.size())]);
    }

    std::string Number() {
        switch (Below(8)) {
            case 0: return std::to_string(Below(10));
            case 1: return std::to_string(Below(1000));
            case 2: return "." + std::to_string(Below(100));
            case 3: return std::to_string(Below(10)) + ".";
            case 4: return std::to_string(Below(100)) + "." + std::to_string(Below(100));
            case 5: return Pick({"P", "PI", "NE", "p", "ne"});
            case 6: return Pick({"0", "0.5", "1", "2", "3", "180", "90"});
            // One to 45 nines: from 39 digits on the number exceeds the largest float, about
            // 3.4e38.
            default: return std::string(1 + Index(45), '9');
        }
    }

    std::string Atom(int depth) {
        // At depth 0 or below only a number or X is left, which ends the recursion.
        const int kind = depth <= 0 ? Below(2) : Below(6);
        switch (kind) {
            case 0: return Number();
            case 1: return Below(2) ? "X" : "x";
            case 2:
            case 3:
                return Pick({"SIN(", "SIG(", "COS(", "COG(", "TAN(", "TAG(", "ASI(", "ASG(", "ACO(", "ACG(", "ATA(",
                             "ATG(", "ABS(", "LN(", "LOG(", "ALO(", "ALN(", "EXP(", "sin("}) +
                       Expression(depth - 1) + ")";
            case 4: return "(" + Expression(depth - 1) + ")";
            default: return "(" + Pick({"-", "+"}) + Expression(depth - 1) + ")";
        }
    }

    std::string Expression(int depth) {
        std::string text = Atom(depth);
        const int operators = Below(4);
        // Later atoms get one or two levels less than the first. The depth may go negative, which
        // Atom treats like 0.
        for (int i = 0; i < operators; ++i) text += Pick({"+", "-", "*", "/", "^"}) + Atom(depth - 1 - Below(2));
        return text;
    }

    void Mutate(std::string& text) {
        static constexpr std::string_view kAlphabet = "()+-*/^.0123456789XSINCOTAGLPEB xe%,";
        // The position may equal the length, which is valid for inserting at the end; the erase
        // and swap cases below test for it themselves.
        const size_t at = text.empty() ? 0 : Index(text.size() + 1);
        switch (Below(4)) {
            case 0: text.insert(at, 1, kAlphabet[Index(kAlphabet.size())]); break;
            // Gives byte values 1 to 254, so no zero byte is inserted here.
            case 1: text.insert(at, 1, static_cast<char>(1 + Below(254))); break;
            case 2:
                if (at < text.size()) text.erase(at, 1);
                break;
            default:
                if (at + 1 < text.size()) std::swap(text[at], text[at + 1]);
                break;
        }
    }

    std::mt19937 random_;
};

// Compares every token slot, used or not, but of the program only its kind.
bool SameExpression(const CompiledExpression& a, const CompiledExpression& b) {
    if (a.TokenCount != b.TokenCount || a.MaxDepth != b.MaxDepth || a.program.kind != b.program.kind) return false;
    for (size_t k = 0; k < a.tokens.size(); ++k) {
        const Token& s = a.tokens[k];
        const Token& t = b.tokens[k];
        // Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself.
        const bool same_value = std::bit_cast<uint32_t>(s.value) == std::bit_cast<uint32_t>(t.value);
        if (s.kind != t.kind || s.function != t.function || !same_value) return false;
    }
    return true;
}

// The invariants of a compiled list that the evaluator relies on.
void ExpectWellFramed(const CompiledExpression& expr, const std::string& text) {
    ASSERT_GE(expr.TokenCount, 2) << text;
    ASSERT_LE(expr.TokenCount, kMaxTokens) << text;
    EXPECT_EQ(TokenTag(expr, 1), "(") << text;
    EXPECT_EQ(TokenTag(expr, expr.TokenCount), ")") << text;
    EXPECT_EQ(TokenTag(expr, 0), "") << text;
    for (int k = expr.TokenCount + 1; k <= kMaxTokens; ++k) ASSERT_EQ(TokenTag(expr, k), "") << text;
    EXPECT_NE(expr.program.kind, ProgramKind::None) << text;
}

bool IsOperator(TokenKind kind) {
    return kind == TokenKind::Plus || kind == TokenKind::Minus || kind == TokenKind::Times ||
           kind == TokenKind::Divide || kind == TokenKind::Power;
}

// A list with pairs that the token check refuses (a compiled list never
// has one, however many sign rewrites lengthened it).
bool HasUncheckedTail(const CompiledExpression& expr) {
    for (int k = 1; k < expr.TokenCount; ++k) {
        const TokenKind m = expr.tokens[static_cast<size_t>(k)].kind;
        const TokenKind l = expr.tokens[static_cast<size_t>(k + 1)].kind;
        // For example, X+ would be framed as ( X + ), where the operator meets the closing
        // bracket.
        if (IsOperator(m) && (IsOperator(l) || l == TokenKind::Close)) return true;
        if (m == TokenKind::Open && (IsOperator(l) || l == TokenKind::Close)) return true;
        if (m == TokenKind::Close && l == TokenKind::Open) return true;
    }
    return false;
}

void ExpectSameEvaluation(const CompiledExpression& expr, float x, const std::string& text) {
    float fast_y = 0.0f;
    // 10 stands for defined and is left alone unless a fault turns it into 11.
    float fast_status = 10.0f;
    EvaluateExpression(expr, x, fast_y, fast_status);
    float plain_y = 0.0f;
    float plain_status = 10.0f;
    EvaluateByReduction(expr, x, plain_y, plain_status);
    ASSERT_TRUE(fast_status == 10.0f || fast_status == 11.0f) << text;
    ASSERT_EQ(fast_status, plain_status) << text << " at x = " << x;
    // After a fault only the status is compared, not the value.
    if (fast_status == 10.0f) {
        ASSERT_TRUE(std::isfinite(fast_y)) << text << " at x = " << x;
        // No tolerance: a difference in the last bit or in the sign of zero fails.
        ASSERT_EQ(std::bit_cast<uint32_t>(fast_y), std::bit_cast<uint32_t>(plain_y))
            << text << " at x = " << x << ": " << fast_y << " against " << plain_y;
    }
}

// The recorded program against the reduction at `edges`, at `draws` floats
// of every magnitude, and densely over the plot's own range.
void ExpectSameEverywhere(const CompiledExpression& expr, const std::string& text, std::span<const float> edges,
                          int draws, std::mt19937& random) {
    for (float x : edges) ExpectSameEvaluation(expr, x, text);
    for (int i = 0; i < draws; ++i) {
        const auto x = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (!std::isfinite(x)) continue;
        ExpectSameEvaluation(expr, x, text);
        if (testing::Test::HasFatalFailure()) return;
    }
    for (int i = 0; i < 20000; ++i) ExpectSameEvaluation(expr, -10.0f + static_cast<float>(i) * 0.001f, text);
}

TEST(RandomFormulas, CompileToAStatusAndEvaluateLikeTheReduction) {
    static constexpr std::array<float, 16> kFixedX = {
        0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -8.0f, 2.0f, 90.0f, 1.5707964f, 88.7f, -1e30f, 3e38f,
        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};

    FormulaGenerator generator(20240601u);
    std::array<int, 8> statuses{};
    int defined_values = 0;
    int rewritten_and_refused = 0;
    // One expression serves all formulas, so each compile starts on what the previous ones left.
    CompiledExpression expr;
    for (int i = 0; i < 5000; ++i) {
        std::string text = generator.Next();
        const std::string typed = text;
        const CompiledExpression before = expr;
        float status = -1.0f;
        CompileExpression(expr, text, status);

        const auto code = static_cast<int>(status);
        // This must hold before the count below, since the code becomes an index into eight slots.
        // The starting -1 fails too.
        ASSERT_TRUE(status == static_cast<float>(code) && code >= 0 && code <= 7 && code != 6)
            << typed << " gave " << status;
        ++statuses[static_cast<size_t>(code)];
        // Only 7 promises an unchanged expression; the other refusals are not held to it.
        if (code == 7) {
            ASSERT_TRUE(SameExpression(expr, before)) << typed;
        }
        if (code == 5 && typed.find("-(") != std::string::npos) ++rewritten_and_refused;
        if (code != 0) continue;

        ExpectWellFramed(expr, typed);
        ASSERT_FALSE(HasUncheckedTail(expr)) << typed;
        for (float x : kFixedX) ExpectSameEvaluation(expr, x, typed);
        for (int j = 0; j < 8; ++j) {
            const float x = generator.NextX();
            ExpectSameEvaluation(expr, x, typed);
            float y = 0.0f;
            float s = 10.0f;
            // ExpectSameEvaluation does not hand back its status, so the value is computed again
            // for the count.
            EvaluateExpression(expr, x, y, s);
            if (s == 10.0f) ++defined_values;
        }
        // A failed ASSERT in a helper leaves only that helper, so the test has to stop here
        // itself.
        if (testing::Test::HasFatalFailure()) return;
    }
    // The generator must reach every status, formulas with sign rewrites
    // refused at their end and many defined values, or the comparison above
    // proves little.
    for (int code : {0, 1, 2, 3, 4, 5, 7}) EXPECT_GT(statuses[static_cast<size_t>(code)], 20) << "status " << code;
    EXPECT_GT(rewritten_and_refused, 50);
    // Each accepted formula adds at most 8, so passing this takes at least 626 accepted formulas.
    EXPECT_GT(defined_values, 5000);
}

// Whether the program has a step `code`, alone or as a part of a fused step.
bool HasStep(const CompiledExpression& expr, StepCode code) {
    for (const EvaluationStep& step : expr.program.steps) {
        if (step.code == code) return true;
        EvaluationStep parts[3];
        const int n = PlainSteps(step, parts);
        for (int i = 0; i < n; ++i) {
            if (parts[i].code == code) return true;
        }
        if (step.code == StepCode::End) break;
    }
    return false;
}

int StepCount(const CompiledExpression& expr) {
    int n = 0;
    while (expr.program.steps[static_cast<size_t>(n)].code != StepCode::End) ++n;
    return n;
}

TEST(RandomFormulas, PowersWithoutPowGiveWhatPowGives) {
    // The powers the program computes by multiplication, division or a
    // square root, on x and on a computed base, against the reduction's pow,
    // and divisions by a power of two done as multiplications by its
    // reciprocal, against the reduction's division, over floats of every
    // magnitude (random bit patterns) and the edges.
    struct Case {
        const char* text;
        StepCode code;
    };
    const Case kCases[] = {
        {"X^3", StepCode::SmallPowerX},         {"X^4", StepCode::SmallPowerX},
        {"X^(-1)", StepCode::SmallPowerX},      {"X^(-2)", StepCode::SmallPowerX},
        {"X^(1/2)", StepCode::SmallPowerX},     {"X^.5", StepCode::SmallPowerX},
        {"(X+1)^3", StepCode::SmallPower},      {"(X*3)^4", StepCode::SmallPower},
        {"(X-.5)^(-1)", StepCode::SmallPower},  {"(1/X)^(-2)", StepCode::SmallPower},
        {"(X*X)^(1/2)", StepCode::SmallPower},  {"X^3-3*X^2+2*X-1", StepCode::SmallPowerX},
        {"X/2", StepCode::MulXK},               {"X/(-.125)", StepCode::MulXK},
        {"(X+1)/4096", StepCode::MulAccK},      {"EXP(-X^2/2)", StepCode::MulAccK},
    };
    static constexpr std::array<float, 10> kEdges = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 3e38f, -3e38f,
                                                    std::numeric_limits<float>::denorm_min(), 1e-20f};
    std::mt19937 random(31u);
    for (const Case& c : kCases) {
        CompiledExpression expr;
        std::string text = c.text;
        float status = -1.0f;
        CompileExpression(expr, text, status);
        ASSERT_EQ(status, 0.0f) << c.text;
        ASSERT_TRUE(HasStep(expr, c.code)) << c.text << " is not computed without pow or division";
        ExpectSameEverywhere(expr, c.text, kEdges, 200000, random);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(RandomFormulas, FusedStepsGiveWhatTheirPartsGive) {
    // Sums, differences, products and quotients done two or three steps in
    // one with a single finiteness check, and X*X as a square: against the
    // reduction over floats of every magnitude, where the first part
    // overflows, the second brings it back or divides by zero.
    struct Case {
        const char* text;
        StepCode code;
        int steps;  // the program's steps before End
    };
    const Case kCases[] = {
        {"X*X", StepCode::SquareX, 1},
        {"X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X", StepCode::FusedBeside, 13},
        {"X^2-2", StepCode::Fused, 1},
        {"3*X^2+1", StepCode::Fused, 2},
        {"X*99999999999999999999*99999999999999999999/999999999999999999999", StepCode::Fused, 2},
        {"(X*99999999999999999999-X*99999999999999999999)*X", StepCode::FusedBeside, 3},
        {"X^2*0", StepCode::Fused, 1},
        {"1/(X-2)+X/(X*X-4)", StepCode::Fused, 5},
        {"X^3-3*X^2+2*X-1", StepCode::FusedBeside, 6},
        {"5*(X-2*SIN(X))", StepCode::Fused, 3},
    };
    static constexpr std::array<float, 12> kEdges = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 3e38f, -3e38f,
                                                    1e19f, 1.8446743e19f, std::numeric_limits<float>::denorm_min(),
                                                    1e-20f};
    std::mt19937 random(47u);
    for (const Case& c : kCases) {
        CompiledExpression expr;
        std::string text = c.text;
        float status = -1.0f;
        CompileExpression(expr, text, status);
        ASSERT_EQ(status, 0.0f) << c.text;
        EXPECT_TRUE(HasStep(expr, c.code)) << c.text;
        EXPECT_EQ(StepCount(expr), c.steps) << c.text;
        ExpectSameEverywhere(expr, c.text, kEdges, 100000, random);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(RandomFormulas, ArbitraryBytesNeverLeaveTheTables) {
    // Any byte string, also far beyond the field lengths, compiles to a status
    // and, whatever the status, evaluates without leaving the tables.
    std::mt19937 random(7u);
    CompiledExpression expr;
    for (int i = 0; i < 3000; ++i) {
        // 1 to 200 characters, so many texts are far longer than the 67 used above.
        std::string text(1 + random() % 200, ' ');
        for (char& c : text) c = static_cast<char>(random() % 256);
        if (i % 2 == 0) {
            // Every other text uses formula characters only, to get past the character check more
            // often. The 32 must match the length of this string.
            for (char& c : text) c = "()+-*/^.0123456789XPNESINCOTAGLB"[random() % 32];
        }
        float status = -1.0f;
        CompileExpression(expr, text, status);
        ASSERT_TRUE(status == 0 || status == 1 || status == 2 || status == 3 || status == 4 || status == 5 ||
                    status == 7);
        float y = 0.0f;
        float s = 10.0f;
        EvaluateExpression(expr, 1.0f, y, s);
        // The results are not examined; what counts is that both calls return after any status,
        // refused texts included.
        EvaluateByReduction(expr, 1.0f, y, s);
    }
}

}  // namespace
}  // namespace velunis
