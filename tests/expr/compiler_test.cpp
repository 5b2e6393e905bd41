// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/compiler.h"

#include <gtest/gtest.h>

#include <charconv>
#include <ostream>
#include <string>

#include "expr/evaluator.h"
#include "expr/function_table.h"
#include "expr/token_tag.h"
#include "support/case_names.h"

namespace velunis {
namespace {

// The text is taken by value, so literals can be passed and any change the compiler makes stays in
// the copy. The status starts at -1, which no case expects, so a compile that leaves it unwritten
// fails the comparison. The expression belongs to the caller, which lets a test compile twice into
// the same one.
float Compile(CompiledExpression& expr, std::string text) {
    float status = -1.0f;
    CompileExpression(expr, text, status);
    return status;
}

// The token list as text: tags, and numbers in their shortest float form.
std::string Tokens(const CompiledExpression& expr) {
    std::string out;
    // Tokens are numbered from 1, and TokenCount is itself a valid index.
    for (int k = 1; k <= expr.TokenCount; ++k) {
        if (!out.empty()) out += ' ';
        std::string tag = TokenTag(expr, k);
        // An empty tag marks a number, whose value is held apart from the tags. The shortest form
        // that reads back as the same float keeps neighbouring floats distinct as text, such as
        // 3.141593 and 3.1415932, so comparing strings compares values exactly.
        if (tag.empty()) {
            char buffer[32];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, expr.TokenValue(k));
            // std::to_chars writes no terminating zero, so the end has to come from result.ptr.
            tag.assign(buffer, result.ptr);
        }
        out += tag;
    }
    return out;
}

struct StatusCase {
    const char* text;
    float status;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the type it prints.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << "'" << c.text << "' status " << c.status; }

class CompileStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(CompileStatus, IsTheFirstErrorFound) {
    CompiledExpression expr;
    EXPECT_EQ(Compile(expr, GetParam().text), GetParam().status) << GetParam().text;
}

// The last rows settle which error wins. Among 1, 2 and 3 the leftmost decides: "SQR(X))" gives 2,
// "X))+SQR(X)" gives 1. A 7 wins even from further right, as in "X)+2X", where the stray ")" comes
// first. An unknown character also wins over an open "(", so "(X%2" gives 3.
INSTANTIATE_TEST_SUITE_P(
    Formulas, CompileStatus,
    testing::Values(
        // Accepted formulas.
        StatusCase{"X^2-2", 0}, StatusCase{"5*(x-2*sin(x))", 0}, StatusCase{"+X", 0}, StatusCase{"-X^2", 0},
        StatusCase{"2P", 0}, StatusCase{"P2", 0}, StatusCase{"NE5", 0}, StatusCase{".5+5.", 0},
        StatusCase{"LN(X)+LOG(X)+EXP(X)+ALO(X)", 0}, StatusCase{"((((X))))", 0},
        StatusCase{"SIN(3.1416/2)+3*(TAN(3.1416/6))^(1/2)-3^(1/3)/(LOG(24/3)-3)", 0},
        // 1: a ")" without its "(" of the user's own.
        StatusCase{"X)", 1}, StatusCase{"X)+(X", 1}, StatusCase{"(X))", 1},
        // 2: unknown names, or a name without its "(".
        StatusCase{"SQR(X)", 2}, StatusCase{"SIN X", 2}, StatusCase{"LO(X)", 2}, StatusCase{"SI", 2},
        StatusCase{"EXP X", 7},
        // 3: characters outside the language, blanks included.
        StatusCase{"X%2", 3}, StatusCase{"1E5", 3}, StatusCase{"X +1", 3}, StatusCase{" X", 3},
        StatusCase{"X,5", 3}, StatusCase{"\x87+X", 3}, StatusCase{"2*Y", 3},
        // 4: a "(" left open.
        StatusCase{"(X", 4}, StatusCase{"SIN(X", 4},
        // 5: misplaced tokens.
        StatusCase{"X+", 5}, StatusCase{"-", 5}, StatusCase{"+", 5}, StatusCase{"", 5}, StatusCase{"(X)(X)", 5},
        StatusCase{"X*", 5},
        // A trailing operator however many sign rewrites lengthen the list before it.
        StatusCase{"(-1)*(-1)*X+", 5}, StatusCase{"-(-X)+", 5}, StatusCase{"-(-(X))-", 5},
        StatusCase{"-(-(-(-(-(-(-X))))))*(X)(1/X)", 5}, StatusCase{"-(-(-(-X)))/", 5},
        // 7: misplaced characters and points.
        StatusCase{"2X", 7}, StatusCase{"X2", 7}, StatusCase{"X(2)", 7}, StatusCase{"(2)X", 7},
        StatusCase{"2SIN(X)", 7}, StatusCase{"--X", 7}, StatusCase{"2*-3", 7}, StatusCase{"X^-2", 7},
        StatusCase{"()", 7}, StatusCase{"P.5", 7}, StatusCase{".", 7}, StatusCase{"1.2.3", 7}, StatusCase{"1..2", 7},
        StatusCase{"XX", 7}, StatusCase{"(*X)", 7}, StatusCase{"PP", 7}, StatusCase{"(-)", 7},
        // The leftmost error of the step that finds errors first decides.
        StatusCase{"SQR(X))", 2}, StatusCase{"X))+SQR(X)", 1}, StatusCase{"X%2)", 3}, StatusCase{"(X%2", 3},
        StatusCase{"X)+2X", 7}, StatusCase{"SQR(2X)", 7}),
    [](const testing::TestParamInfo<StatusCase>& p) {
        // GoogleTest needs unique names made of letters, digits and underscores. Texts such as "+"
        // and "-" offer none of these, so the index is handed over as well.
        return CaseName(std::string(p.param.text) + " status " + Shown(p.param.status), p.index);
    });

// The expected list is written exactly as Tokens prints it, single blanks included. The depth
// counts the outer pair the compiler adds and the parentheses of functions: "X" has depth 1,
// "2*SIN(X)^2" has 2.
struct TokenCase {
    const char* text;
    const char* tokens;
    int max_depth;
};

void PrintTo(const TokenCase& c, std::ostream* out) { *out << "'" << c.text << "' gives " << c.tokens; }

class CompileTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(CompileTokens, AreTheFlatList) {
    CompiledExpression expr;
    ASSERT_EQ(Compile(expr, GetParam().text), 0.0f) << GetParam().text;
    EXPECT_EQ(Tokens(expr), GetParam().tokens) << GetParam().text;
    EXPECT_EQ(expr.MaxDepth, GetParam().max_depth) << GetParam().text;
    // Slots past the end must carry no tag. Numbers have an empty tag too, so this says nothing
    // about values left there.
    for (int k = expr.TokenCount + 1; k <= kMaxTokens; ++k) EXPECT_EQ(TokenTag(expr, k), "") << k;
}

// A constant next to digits joins them as text: P is 3.141593, so "2P" reads as 23.141593, whose
// nearest float prints as 23.141594, and not as a product. A leading minus becomes "-1 *", while a
// leading plus disappears.
INSTANTIATE_TEST_SUITE_P(
    Formulas, CompileTokens,
    testing::Values(TokenCase{"2*SIN(X)^2", "( 2 * SR ( X ) ^ 2 )", 2}, TokenCase{"-X", "( -1 * X )", 1},
                    TokenCase{"+X", "( X )", 1}, TokenCase{"X", "( X )", 1},
                    TokenCase{"2*P", "( 2 * 3.141593 )", 1}, TokenCase{"2P", "( 23.141594 )", 1},
                    TokenCase{"P2", "( 3.1415932 )", 1}, TokenCase{"NE5", "( 2.7182825 )", 1},
                    TokenCase{"pi", "( 3.141593 )", 1}, TokenCase{".5-5.", "( 0.5 - 5 )", 1},
                    TokenCase{"(-(+X))", "( ( -1 * ( X ) ) )", 3},
                    TokenCase{"sig(x)+cog(x)+tag(x)", "( S ( X ) + C ( X ) + T ( X ) )", 2},
                    TokenCase{"ASI(X)-ASG(X)-ACO(X)-ACG(X)", "( ASR ( X ) - AS ( X ) - ACR ( X ) - AC ( X ) )", 2},
                    TokenCase{"ATA(X)/ATG(X)/ABS(X)", "( AR ( X ) / A ( X ) / AB ( X ) )", 2},
                    TokenCase{"LN(X)^LOG(X)^ALO(X)", "( L ( X ) ^ LO ( X ) ^ AG ( X ) )", 2},
                    TokenCase{"EXP(X)*ALN(X)", "( AN ( X ) * AN ( X ) )", 2},
                    // A literal beyond single precision cannot be stored and keeps 0.
                    TokenCase{"1000000000000000000000000000000000000000*X", "( 0 * X )", 1}),
    [](const testing::TestParamInfo<TokenCase>& p) { return CaseName(p.param.text, p.index); });

TEST(CompileExpression, LowerCaseCompilesLikeUpperCase) {
    CompiledExpression lower;
    CompiledExpression upper;
    // Asserting success first keeps two failed compiles from passing as equal lists.
    ASSERT_EQ(Compile(lower, "5*(x-2*sin(x))+exp(pi)-ne"), 0.0f);
    ASSERT_EQ(Compile(upper, "5*(X-2*SIN(X))+EXP(PI)-NE"), 0.0f);
    EXPECT_EQ(Tokens(lower), Tokens(upper));
}

// The second text fails with 7 and must leave tokens, depth and evaluation as they were.
// Evaluating at 1 tells the two formulas apart: the old one gives 2*sin(1)^2 = 1.416147, the
// rejected one would give about 1.84. The status stays 10 because evaluation writes it only on a
// fault.
TEST(CompileExpression, MisplacedCharacterKeepsThePreviousExpression) {
    CompiledExpression expr;
    ASSERT_EQ(Compile(expr, "2*SIN(X)^2"), 0.0f);
    const std::string before = Tokens(expr);
    EXPECT_EQ(Compile(expr, "X^-2+SIN(X)"), 7.0f);
    EXPECT_EQ(Tokens(expr), before);
    EXPECT_EQ(expr.MaxDepth, 2);
    float y = 0.0f;
    float status = 10.0f;
    EvaluateExpression(expr, 1.0f, y, status);
    EXPECT_EQ(status, 10.0f);
    EXPECT_NEAR(y, 1.416147f, 1e-6f);
}

TEST(CompileExpression, LongestFieldTextFitsTheTable) {
    // 67 characters with as many signs as fit: every "(-" adds a token.
    const size_t pairs = (67 - 2) / 3;
    std::string text;
    for (size_t i = 0; i < pairs; ++i) text += "-(";
    text += "-X" + std::string(pairs, ')');
    // 21 pairs take 63 characters and "-X" two more. A 22nd pair would need 68, one over the
    // limit. Each minus turns into two tokens, so the list is longer than the text.
    ASSERT_EQ(text.size(), 65u);
    CompiledExpression expr;
    ASSERT_EQ(Compile(expr, text), 0.0f) << text;
    EXPECT_LE(expr.TokenCount, kMaxTokens);
    EXPECT_EQ(TokenTag(expr, 1), "(");
    // A closing parenthesis in the last counted slot shows that the list was finished and not cut
    // short.
    EXPECT_EQ(TokenTag(expr, expr.TokenCount), ")");
}

}  // namespace
}  // namespace velunis

namespace velunis {
namespace {

// Each row of the function table is whole: its spelling compiles to its own
// tag, and it has a kernel and a slope rule (which no static_assert can
// check under every build's flags).
TEST(FunctionTable, EveryRowCompilesToItsTagAndHasItsRules) {
    for (const FunctionRow& row : kFunctionTable) {
        EXPECT_NE(row.kernel, nullptr) << row.spelling;
        EXPECT_NE(row.slope, nullptr) << row.spelling;
        CompiledExpression expr;
        // The spelling already ends with its "(", so only the argument and the ")" are added. The
        // formula is compiled but not evaluated, so 0.5 need not suit the function's domain.
        std::string text = std::string(row.spelling) + "0.5)";
        float status = -1;
        CompileExpression(expr, text, status);
        // A failed compile ends the whole test here, leaving later rows unchecked, whereas a
        // missing kernel or slope is reported and the loop goes on.
        ASSERT_EQ(status, 0) << row.spelling;
        bool tagged = false;
        // The whole list is searched because the tag is not first: the compiler's outer "(" comes
        // before it.
        for (int k = 1; k <= expr.TokenCount; ++k) tagged = tagged || TokenTag(expr, k) == row.tag;
        EXPECT_TRUE(tagged) << row.spelling << " should give the tag " << row.tag;
    }
}

}  // namespace
}  // namespace velunis
