// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>

#include "core/compiled_expression.h"
#include "expr/interval_evaluation.h"

namespace velunis {

// A drawn function, the difference of two or a function against a value
// (h = f - g - offset), compiled once and enclosed over intervals of x: the
// enclosures a study settles its results on. Where the slope is known the
// value is narrowed by the mean value form h(m) + h'(X) (X - m), and the
// slope by h'(m) + h''(X) (X - m), so terms that cancel (1000001*X-1000000*X,
// or f - g of two close curves) cost width in proportion to X, not to their
// size.
class EnclosedFunction {
public:
    explicit EnclosedFunction(const std::string& f, const std::string& g = "", double offset = 0);
    bool Compiled() const { return compiled_; }

    Enclosure Over(double lo, double hi, EnclosureOrder order = EnclosureOrder::Value) const;
    Enclosure At(double x, EnclosureOrder order = EnclosureOrder::Value) const { return Over(x, x, order); }

private:
    Enclosure Plain(Interval x, EnclosureOrder order) const;

    CompiledExpression f_, g_;
    bool has_g_ = false;
    bool compiled_ = false;
    double offset_ = 0;
};

// The sign an enclosure proves: +1 or -1 when it lies on one side of 0,
// 0 when it holds 0 or is empty.
int ProvedSign(const Interval& v);

}  // namespace velunis
