// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>

#include "core/compiled_expression.h"
#include "expr/interval.h"
#include "expr/interval_functions.h"

namespace velunis {

// The compiled formula over an interval X of x, from the same recorded
// program the float evaluation runs: an enclosure of every value the
// formula takes on X (as a function of the reals, with the decimals its
// constants spelt), and of its first and second derivatives when asked
// (forward differentiation on intervals), with what the bounds cannot
// show (expr/interval_functions.h: EnclosureFlags).
//
// The enclosure covers the points of X where the formula has a value; it
// is empty when no point has one. A derivative's enclosure covers the
// points where that derivative exists.

enum class EnclosureOrder { Value, Slope, Second };

struct Enclosure {
    Interval value;
    Interval first = Interval::Whole();   // f', with EnclosureOrder::Slope or Second
    Interval second = Interval::Whole();  // f'', with EnclosureOrder::Second
    EnclosureFlags flags;

    bool CertainlyUndefined() const { return value.IsEmpty(); }
    // Every x of X has a value, and the program's single precision holds it.
    bool CertainlyDefined() const { return !value.IsEmpty() && !flags.maybe_undefined && !flags.beyond_single; }
    bool CertainlyContinuous() const { return CertainlyDefined() && !flags.maybe_jump; }
    // f' (f'') exists at every x of X and lies within `first` (`second`).
    bool SlopeCertain() const { return CertainlyContinuous() && !flags.maybe_no_slope; }
    bool SecondCertain() const { return SlopeCertain() && !flags.maybe_no_second; }
};

Enclosure EncloseFormula(const CompiledExpression& expr, Interval x, EnclosureOrder order = EnclosureOrder::Value);

// The value the recorded program holds after its plain step `last` (a
// part of the formula), enclosed over X like the whole.
Enclosure EncloseStepValue(const CompiledExpression& expr, Interval x, EnclosureOrder order, size_t last);

// f - g over the same X from the two enclosures, as one enclosure: every
// value of f - g lies in it, and it is defined where both are.
Enclosure EnclosureDifference(const Enclosure& f, const Enclosure& g);

// The same enclosures, narrowed by the mean value form where the
// derivative is certain on X: f(X) within f(m) + f'(X)(X - m) for the
// middle m, and f'(X) within f'(m) + f''(X)(X - m) with EnclosureOrder::
// Second. It costs an evaluation at m and one order more over X, and
// keeps what a difference of nearly equal terms cancels (SIN(1000*X)
// over a short X, 1000001*X-1 against 1000000*X).
Enclosure EncloseCentred(const CompiledExpression& expr, Interval x, EnclosureOrder order = EnclosureOrder::Value);

// f - g over X as one enclosure, narrowed the same way: where f and g are
// nearly equal (an intersection), their difference is bounded by the
// difference of their slopes, not by the size of each.
Enclosure EncloseDifference(const CompiledExpression& f, const CompiledExpression& g, Interval x,
                            EnclosureOrder order = EnclosureOrder::Value);

// The bounds of a constant operation or function, for the compiler that
// carries them out once: the exact result of the operation on the reals
// that the operands' bounds hold.
ConstantBounds FoldOperator(TokenKind op, const ConstantBounds& a, const ConstantBounds& b);
ConstantBounds FoldFunction(FunctionCode function, const ConstantBounds& a);

}  // namespace velunis
