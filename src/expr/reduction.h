// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>

#include "core/compiled_expression.h"

namespace velunis {

// How a compiled expression is evaluated: the token list is copied into a
// working table and reduced in place, innermost parentheses first, powers
// before products before sums within a group.
//
// The steps taken depend only on the tags, never on the values, so the
// reduction is written once over a value domain. With floats it is the
// plain evaluation; with program nodes it records, at compile time, which
// operation is applied to which operands. A Domain provides
//   Value Zero();                                  the value of a non-number slot
//   Value Literal(float v);                        a number token
// and, where the decimal a number token spelt matters, instead of Literal
//   Value TypedLiteral(const Token& token);
//   Value Variable();                              the token X
//   Value Binary(TokenKind op, Value a, Value b);  a op b
//   Value Function(FunctionCode f, Value old, Value a);  f(a) into a slot holding old
// A faulting operation returns the old content of its target (a, old), as the
// faulting step then has no effect.
//
// Besides the lists the compiler accepts, it copes with any table content
// without leaving the table; Run returns false only for a group whose ")"
// has gone, which leaves the value undefined.
template <class Domain>
class Reduction {
public:
    using Value = typename Domain::Value;

    Reduction(const CompiledExpression& expr, Domain& domain) : domain_(domain) {
        count_ = std::clamp<int>(expr.TokenCount, 0, kMaxTokens);
        max_depth_ = std::min<int>(expr.MaxDepth, count_);
        for (int k = 0; k <= kMaxTokens; ++k) {
            const Token& token = expr.tokens[Index(k)];
            Slot& slot = slots_[Index(k)];
            if (k == 0 || k > count_) {
                slot = Slot{TokenKind::Empty, FunctionCode::SR, domain_.Zero()};
            } else if (token.kind == TokenKind::X) {
                slot = Slot{TokenKind::Number, FunctionCode::SR, domain_.Variable()};
            } else if (token.kind == TokenKind::Number || token.kind == TokenKind::Empty) {
                slot = Slot{TokenKind::Number, FunctionCode::SR, LiteralOf(token)};
            } else {
                slot = Slot{token.kind, token.function, domain_.Zero()};
            }
        }
    }

    bool Run(Value& y) {
        for (int level = max_depth_; level >= 1; --level) {
            int depth = 0;
            int k = 1;
            while (k <= count_) {
                const TokenKind kind = slots_[Index(k)].kind;
                if (kind == TokenKind::Open && ++depth == level) {
                    int result;
                    if (!ReduceGroup(k, result)) return false;
                    --depth;  // the group's ")" is gone
                    k = result + 1;
                    continue;
                }
                if (kind == TokenKind::Close) --depth;
                ++k;
            }
        }
        y = slots_[1].value;
        return true;
    }

private:
    struct Slot {
        TokenKind kind;
        FunctionCode function;
        Value value;
    };

    static size_t Index(int k) { return static_cast<size_t>(k); }

    Value LiteralOf(const Token& token) {
        if constexpr (requires { domain_.TypedLiteral(token); }) {
            return domain_.TypedLiteral(token);
        } else {
            return domain_.Literal(token.value);
        }
    }

    // Removes `how_many` slots from `first` on; the slots behind move forward
    // and the freed ones at the end become empty.
    void Remove(int first, int how_many) {
        if (first > count_) return;
        how_many = std::min(how_many, count_ - first + 1);
        for (int k = first; k + how_many <= count_; ++k) slots_[Index(k)] = slots_[Index(k + how_many)];
        for (int k = count_ - how_many + 1; k <= count_; ++k)
            slots_[Index(k)] = Slot{TokenKind::Empty, FunctionCode::SR, domain_.Zero()};
        count_ -= how_many;
    }

    // One precedence pass over the group (u, v): every operator of the pass
    // merges its two neighbours into the left one, from left to right.
    template <size_t N>
    void MergePass(int u, int& v, const std::array<TokenKind, N>& operators) {
        int w = u + 1;
        while (w < v - 1) {
            const TokenKind kind = slots_[Index(w)].kind;
            if (std::find(operators.begin(), operators.end(), kind) == operators.end()) {
                ++w;
                continue;
            }
            Value& left = slots_[Index(w - 1)].value;
            left = domain_.Binary(kind, left, slots_[Index(w + 1)].value);
            Remove(w, 2);
            v -= 2;
        }
    }

    // Reduces the group whose "(" is at u to one number; `result` is where
    // that number ends up (u, or u - 1 when a function took it).
    bool ReduceGroup(int u, int& result) {
        int v = u + 1;
        while (v <= count_ && slots_[Index(v)].kind != TokenKind::Close) ++v;
        if (v > count_) return false;

        static constexpr std::array kPowers{TokenKind::Power};
        static constexpr std::array kProducts{TokenKind::Times, TokenKind::Divide};
        static constexpr std::array kSums{TokenKind::Plus, TokenKind::Minus};
        MergePass(u, v, kPowers);
        MergePass(u, v, kProducts);
        MergePass(u, v, kSums);

        slots_[Index(u)] = Slot{TokenKind::Number, FunctionCode::SR, slots_[Index(u + 1)].value};
        Remove(u + 1, 2);
        result = u;

        Slot& before = slots_[Index(u - 1)];
        if (before.kind == TokenKind::Function) {
            before.value = domain_.Function(before.function, before.value, slots_[Index(u)].value);
            before.kind = TokenKind::Number;
            Remove(u, 1);
            result = u - 1;
        }
        return true;
    }

    Domain& domain_;
    int count_ = 0;
    int max_depth_ = 0;
    std::array<Slot, kMaxTokens + 1> slots_;
};

}  // namespace velunis
