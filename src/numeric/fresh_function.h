// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <functional>
#include <string>

#include "core/compiled_expression.h"

namespace velunis {

// A function of x that the refinements evaluate afresh: true with y when it
// has a value there.
using FreshValues = std::function<bool(float x, float& y)>;

// One drawn function compiled into its own token list, so that two of them
// can be evaluated in turn without compiling again at every point. The
// evaluation is the program's own, in single precision.
class FreshFunction {
public:
    explicit FreshFunction(const std::string& text);
    bool At(float x, float& y) const;
    FreshValues Values() const {
        return [this](float x, float& y) { return At(x, y); };
    }

private:
    CompiledExpression expr_;
    bool compiled_ = false;
};

}  // namespace velunis
