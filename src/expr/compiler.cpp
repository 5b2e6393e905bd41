// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/compiler.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "expr/function_table.h"
#include "expr/interval.h"
#include "expr/program_recorder.h"
#include "platform/number_format.h"

namespace velunis {
namespace {

// Character classes of the normalised text, one bit each.
enum CharClass : uint16_t {
    kNone = 0,
    kSign = 1 << 0,     // + -
    kProduct = 1 << 1,  // * /
    kPower = 1 << 2,    // ^
    kOpen = 1 << 3,
    kClose = 1 << 4,
    kDigit = 1 << 5,
    kPoint = 1 << 6,
    kX = 1 << 7,
    kLetter = 1 << 8,  // S C T A L: a function name begins here
};
constexpr uint16_t kOperator = kSign | kProduct | kPower;

constexpr std::array<uint16_t, 256> MakeClasses() {
    std::array<uint16_t, 256> classes{};
    classes['+'] = classes['-'] = kSign;
    classes['*'] = classes['/'] = kProduct;
    classes['^'] = kPower;
    classes['('] = kOpen;
    classes[')'] = kClose;
    for (char c = '0'; c <= '9'; ++c) classes[static_cast<unsigned char>(c)] = kDigit;
    classes['.'] = kPoint;
    classes['X'] = kX;
    for (char c : std::string_view("SCTAL")) classes[static_cast<unsigned char>(c)] = kLetter;
    return classes;
}
constexpr std::array<uint16_t, 256> kClasses = MakeClasses();

uint16_t ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// Pairs of neighbours that make the second one a bad position.
struct BadPair {
    uint16_t before;
    uint16_t at;
};
constexpr BadPair kBadPairs[] = {
    {kOperator, kOperator | kClose},               // two operators, or an operator closing a group
    {kOpen, kProduct | kPower | kClose},           // a group opening with * / ^ or empty
    {kX, kDigit | kX | kPoint},                    // X joined to a number or to X
    {kDigit | kPoint | kX, kX | kOpen | kLetter},  // juxtaposition after a number or X
    {kClose, kDigit | kPoint | kLetter | kX},      // juxtaposition after ")"
};

struct Substitution {
    std::string_view typed;
    std::string_view replacement;
};
// In order of precedence at one position.
constexpr Substitution kSubstitutions[] = {
    {"EXP(", "ALN("},
    {"PI", "3.141593"},
    {"P", "3.141593"},
    {"NE", "2.718282"},
};

constexpr TokenKind KindOfSymbol(char c) {
    switch (c) {
        case '+': return TokenKind::Plus;
        case '-': return TokenKind::Minus;
        case '*': return TokenKind::Times;
        case '/': return TokenKind::Divide;
        case '^': return TokenKind::Power;
        case '(': return TokenKind::Open;
        default: return TokenKind::Close;
    }
}

constexpr float kStatusOk = 0.0f;
constexpr float kUnmatchedClose = 1.0f;
constexpr float kUnknownName = 2.0f;
constexpr float kForeignCharacter = 3.0f;
constexpr float kOpenLeft = 4.0f;
constexpr float kMisplacedToken = 5.0f;
constexpr float kMisplacedCharacter = 7.0f;

// Wraps the formula in parentheses, raises a-z to capitals (CP437 letters
// beyond ASCII stay as they are and are foreign characters later) and
// replaces the constants. Replaced text is digits and points, which no
// substitution matches, so the scan goes on behind it.
std::string Normalise(const std::string& text) {
    std::string upper = "(";
    for (char c : text) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    upper += ')';

    std::string out;
    const std::string_view view(upper);
    for (size_t i = 0; i < view.size();) {
        bool replaced = false;
        for (const Substitution& s : kSubstitutions) {
            if (view.substr(i, s.typed.size()) == s.typed) {
                out += s.replacement;
                i += s.typed.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += view[i++];
    }
    return out;
}

// The character scan between the wrapping parentheses: true when no
// position is bad.
bool CharactersFit(const std::string& s) {
    int points = 0;  // points of the number being read
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        const uint16_t before = ClassOf(s[i - 1]);
        const uint16_t at = ClassOf(s[i]);
        for (const BadPair& pair : kBadPairs) {
            if ((before & pair.before) && (at & pair.at)) return false;
        }
        if (at == kPoint) {
            ++points;
            const bool digit_beside = before == kDigit || ClassOf(s[i + 1]) == kDigit;
            if (points > 1 || !digit_beside || before == kPoint) return false;
        } else if (at != kDigit) {
            points = 0;
        }
    }
    return true;
}

// The decimal reading of a run of digits with at most one point. A number
// beyond single precision faults on its store, which leaves the 0 the
// cleared table holds; one below the smallest float reads as 0 anyway.
float ReadNumber(std::string_view run) {
    float value = 0.0f;
    return ParseFloat(run, value) ? value : 0.0f;
}

// The number token of a run: its float, and the bounds of the decimal
// itself when the float is not that decimal. A run read as 0 stays 0, as
// the program takes it.
Token NumberToken(std::string_view run) {
    Token token{TokenKind::Number, FunctionCode::SR, ReadNumber(run)};
    if (token.value == 0.0f) return token;
    const Interval typed = EncloseDecimal(run);
    if (typed.IsPoint() && typed.lo == static_cast<double>(token.value)) return token;
    token.typed_inexact = true;
    token.typed_low = typed.lo;
    token.typed_high = typed.hi;
    return token;
}

class TokenWriter {
public:
    explicit TokenWriter(CompiledExpression& expr) : expr_(expr) {}

    bool Put(const Token& token) {
        if (count_ == kMaxTokens) return false;
        expr_.tokens[static_cast<size_t>(++count_)] = token;
        return true;
    }
    int16_t count() const { return count_; }

private:
    CompiledExpression& expr_;
    int16_t count_ = 0;
};

// Texts longer than the input fields allow can need more tokens than the
// table holds; such a text is refused as a misplaced token.
float Tokenise(CompiledExpression& expr, const std::string& s) {
    expr.tokens.fill(Token{});
    expr.TokenCount = 0;
    expr.MaxDepth = 0;
    TokenWriter writer(expr);
    int depth = 0;
    size_t run_start = std::string::npos;  // first character of the number being read

    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const uint16_t cls = ClassOf(c);
        if (cls == kNone) return kForeignCharacter;
        if (cls & (kOperator | kOpen | kClose)) {
            if (cls == kOpen) {
                ++depth;
                if (depth > expr.MaxDepth) expr.MaxDepth = static_cast<int16_t>(depth);
            } else if (cls == kClose) {
                --depth;
                // Depth 0 closes the wrapping group: only its own ")" may follow.
                if (depth < 0 || (depth == 0 && s.size() - i - 1 >= 2)) return kUnmatchedClose;
            }
            if (run_start != std::string::npos) {
                if (!writer.Put(NumberToken(std::string_view(s).substr(run_start, i - run_start))))
                    return kMisplacedToken;
                run_start = std::string::npos;
            }
            if (!writer.Put(Token{KindOfSymbol(c)})) return kMisplacedToken;
        } else if (cls & (kDigit | kPoint)) {
            if (run_start == std::string::npos) run_start = i;
        } else if (cls == kX) {
            if (!writer.Put(Token{TokenKind::X})) return kMisplacedToken;
        } else {
            const FunctionRow* match = nullptr;
            for (const FunctionRow& f : kFunctionTable) {
                if (std::string_view(s).substr(i, f.spelling.size()) == f.spelling) {
                    match = &f;
                    break;
                }
            }
            if (match == nullptr) return kUnknownName;
            if (!writer.Put(Token{TokenKind::Function, match->code})) return kMisplacedToken;
            i += match->spelling.size() - 2;  // the name's "(" is read next
        }
    }
    if (depth != 0) return kOpenLeft;
    expr.TokenCount = writer.count();
    return kStatusOk;
}

TokenKind KindAt(const CompiledExpression& expr, int k) {
    return k >= 0 && k <= kMaxTokens ? expr.tokens[static_cast<size_t>(k)].kind : TokenKind::Empty;
}

bool IsOperator(TokenKind kind) {
    return kind == TokenKind::Plus || kind == TokenKind::Minus || kind == TokenKind::Times ||
           kind == TokenKind::Divide || kind == TokenKind::Power;
}

// The token check with the sign rewrite. It runs to the end of the list as
// the rewrites leave it, so a token they push along is checked too: an
// operator at the end is refused however many signs stand before it.
float CheckTokens(CompiledExpression& expr) {
    auto& tokens = expr.tokens;
    for (int k = 1; k <= expr.TokenCount; ++k) {
        const TokenKind m = KindAt(expr, k);
        const TokenKind l = KindAt(expr, k + 1);
        const TokenKind h = KindAt(expr, k - 1);
        if (IsOperator(m) && (l == TokenKind::Close || (IsOperator(l) && l != TokenKind::Power)))
            return kMisplacedToken;
        if (m == TokenKind::Open &&
            (l == TokenKind::Times || l == TokenKind::Divide || l == TokenKind::Close || h == TokenKind::Close))
            return kMisplacedToken;
        if (m == TokenKind::Open && l == TokenKind::Plus) {
            // The sign goes; the same "(" is looked at again.
            for (int j = k + 1; j < expr.TokenCount; ++j)
                tokens[static_cast<size_t>(j)] = tokens[static_cast<size_t>(j + 1)];
            tokens[static_cast<size_t>(expr.TokenCount)] = Token{};
            --expr.TokenCount;
            --k;
        } else if (m == TokenKind::Open && l == TokenKind::Minus) {
            // The sign becomes a product by -1 with the precedence of "*".
            if (expr.TokenCount == kMaxTokens) return kMisplacedToken;
            for (int j = expr.TokenCount; j >= k + 1; --j)
                tokens[static_cast<size_t>(j + 1)] = tokens[static_cast<size_t>(j)];
            ++expr.TokenCount;
            tokens[static_cast<size_t>(k + 1)] = Token{TokenKind::Number, FunctionCode::SR, -1.0f};
            tokens[static_cast<size_t>(k + 2)] = Token{TokenKind::Times};
        }
    }
    return kStatusOk;
}

}  // namespace

void CompileExpression(CompiledExpression& expr, std::string& text, float& CalcStatus) {
    text = Normalise(text);
    if (!CharactersFit(text)) {
        CalcStatus = kMisplacedCharacter;
        return;
    }
    float status = Tokenise(expr, text);
    if (status == kStatusOk) status = CheckTokens(expr);
    if (status == kStatusOk) {
        BuildEvaluationProgram(expr);
    } else {
        expr.program.Clear();
    }
    CalcStatus = status;
}

}  // namespace velunis
