// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/bounded_evaluation.h"

#include <cmath>
#include <limits>

#include "expr/function_table.h"
#include "expr/operations.h"
#include "expr/reduction.h"

namespace velunis {

namespace {

// Half a unit in the last place of single precision, relative.
constexpr double kUnitRoundoff = 1.0 / 16777216.0;
constexpr double kInfinite = std::numeric_limits<double>::infinity();
// A literal that is a whole number of 1024ths has at most 10 binary
// digits after the point, so the decimal typed was exact in single precision.
constexpr double kExactLiteralScale = 1024.0;

// The reduction's value domain that carries the error bound along.
class BoundedArithmetic {
public:
    using Value = BoundedValue;

    explicit BoundedArithmetic(float x) : x_(x) {}

    BoundedValue Zero() { return {}; }
    // A literal with few binary digits (5, 0.5, 100) was typed exactly; any
    // other decimal was rounded to the nearest float.
    BoundedValue Literal(float v) {
        const double scaled = static_cast<double>(v) * kExactLiteralScale;
        return {v, scaled == std::nearbyint(scaled) ? 0.0 : StoredRounding(v)};
    }
    BoundedValue Variable() { return {x_, 0}; }
    BoundedValue Binary(TokenKind op, BoundedValue a, BoundedValue b) {
        float r = a.v;
        if (!ApplyOperator(op, a.v, b.v, r)) {
            faulted_ = true;
            return a;
        }
        const double av = std::fabs(static_cast<double>(a.v));
        const double bv = std::fabs(static_cast<double>(b.v));
        const double rv = std::fabs(static_cast<double>(r));
        double e = 0;
        switch (op) {
            case TokenKind::Plus:
            case TokenKind::Minus: e = a.e + b.e; break;
            case TokenKind::Times: e = av * b.e + bv * a.e + a.e * b.e; break;
            case TokenKind::Divide: e = bv > b.e ? (a.e + rv * b.e) / (bv - b.e) : kInfinite; break;
            default: {
                // a^b moves by b a^(b-1) per unit of a and by ln|a| a^b per unit of b.
                const double by_base = a.e == 0 ? 0
                                       : av > 0 ? bv * rv / av * a.e
                                                : std::pow(a.e, static_cast<double>(b.v));
                const double by_exponent = b.e == 0 || av == 0 ? 0 : std::fabs(std::log(av)) * rv * b.e;
                e = by_base + by_exponent;
            }
        }
        return {r, e + StoredRounding(r)};
    }
    BoundedValue Function(FunctionCode f, BoundedValue old, BoundedValue a) {
        float r = old.v;
        if (!ApplyFunction(f, a.v, r)) {
            faulted_ = true;
            return old;
        }
        const double moved = a.e == 0 ? 0 : FunctionSlope(f, a.v, r) * a.e;
        return {r, moved + StoredRounding(r)};
    }

    bool faulted() const { return faulted_; }

private:
    float x_;
    bool faulted_ = false;
};

}  // namespace

double StoredRounding(float r) { return std::fabs(static_cast<double>(r)) * kUnitRoundoff; }

bool EvaluateBounded(const CompiledExpression& expr, float x, BoundedValue& out) {
    BoundedArithmetic arithmetic(x);
    Reduction<BoundedArithmetic> reduction(expr, arithmetic);
    return reduction.Run(out) && !arithmetic.faulted();
}

}  // namespace velunis
