// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/token_tag.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "expr/function_table.h"

namespace velunis {
namespace {

// Indexed by TokenKind; a function's tag comes from its row.
constexpr std::array<std::string_view, 11> kKindTags = {"", "", "X", "+", "-", "*", "/", "^", "(", ")", ""};
// A kind inserted before Function without an entry here stops the build; one added after Function
// passes and gets an empty tag below.
static_assert(kKindTags.size() == static_cast<size_t>(TokenKind::Function) + 1, "one tag per TokenKind");

}  // namespace

std::string TokenTag(const CompiledExpression& expr, int k) {
    // kMaxTokens itself is a valid index, since the token array has kMaxTokens + 1 slots.
    if (k < 0 || k > kMaxTokens) return "";
    const Token& token = expr.tokens[static_cast<size_t>(k)];
    const auto kind = static_cast<size_t>(token.kind);
    if (token.kind == TokenKind::Function) {
        const auto code = static_cast<size_t>(token.function);
        // A code outside the function table gives an empty tag instead of reading past its end.
        return std::string(code < kFunctionCount ? kFunctionTable[code].tag : "");
    }
    return std::string(kind < kKindTags.size() ? kKindTags[kind] : "");
}

}  // namespace velunis
