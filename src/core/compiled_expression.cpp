// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/compiled_expression.h"

#include <array>
#include <string_view>

namespace velunis {
namespace {

// Indexed by TokenKind.
constexpr std::array<std::string_view, 11> kKindTags = {"", "", "X", "+", "-", "*", "/", "^", "(", ")", ""};
// Indexed by FunctionCode.
constexpr std::array<std::string_view, 17> kFunctionTags = {"SR", "S", "CR", "C",  "TR", "T",  "ASR", "AS", "ACR",
                                                            "AC", "AR", "A", "AB", "L", "LO", "AG", "AN"};

}  // namespace

// Gives "" for an index outside 0 to kMaxTokens. The enum values serve directly as table indexes,
// so a change in the order of TokenKind or FunctionCode needs the same change in its table: ASR is
// 6 and finds "ASR".
std::string CompiledExpression::TokenTag(int k) const {
    if (k < 0 || k > kMaxTokens) return "";
    const Token& token = tokens[static_cast<size_t>(k)];
    const auto kind = static_cast<size_t>(token.kind);
    if (token.kind == TokenKind::Function) {
        const auto code = static_cast<size_t>(token.function);
        // Functions need this second lookup because their kind alone does not tell them apart.
        return std::string(code < kFunctionTags.size() ? kFunctionTags[code] : "");
    }
    return std::string(kind < kKindTags.size() ? kKindTags[kind] : "");
}

}  // namespace velunis
