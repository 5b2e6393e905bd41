// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/evaluation_program.h"

namespace velunis {

// The single compiled expression of the program: the flat token list that
// CompileExpression writes and EvaluateExpression reads. Every compile
// replaces it. Index 0 is never written; tokens are 1..TokenCount.
constexpr int kMaxTokens = 100;

enum class TokenKind : uint8_t { Empty, Number, X, Plus, Minus, Times, Divide, Power, Open, Close, Function };

// Function codes of the functions (EXP and ALN share AN). A new
// code goes before Count, which only counts them; expr/function_table.h has
// one row per code and refuses to build without it.
enum class FunctionCode : uint8_t { SR, S, CR, C, TR, T, ASR, AS, ACR, AC, AR, A, AB, L, LO, AG, AN, Count };
constexpr size_t kFunctionCount = static_cast<size_t>(FunctionCode::Count);

struct Token {
    TokenKind kind = TokenKind::Empty;
    FunctionCode function = FunctionCode::SR;  // meaningful for TokenKind::Function
    float value = 0.0f;                        // meaningful for TokenKind::Number
    // The decimal the formula spelt lies in [typed_low, typed_high] when
    // `value` is not that decimal exactly (`typed_inexact`); otherwise it
    // is `value` itself.
    bool typed_inexact = false;
    double typed_low = 0;
    double typed_high = 0;
};

struct CompiledExpression {
    int16_t TokenCount = 0;
    int16_t MaxDepth = 0;
    std::array<Token, kMaxTokens + 1> tokens{};

    float TokenValue(int k) const { return tokens[static_cast<size_t>(k)].value; }

    // The same evaluation as a recorded program; CompileExpression rebuilds it
    // with the tokens. Whoever edits the tokens by hand clears it.
    EvaluationProgram program;
};

}  // namespace velunis
