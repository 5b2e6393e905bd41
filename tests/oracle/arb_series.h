// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <arb.h>
#include <arb_poly.h>

#include <string>

#include "core/compiled_expression.h"
#include "expr/interval.h"

namespace velunis::oracle {

// A formula's value and first two derivatives at one point, by Arb's
// rigorous power series (value, f', f''/2), with the language's rules
// applied by hand: its domains, the inverse functions' float ends, the
// arccosine's half turn of P. Only for the tests: the program never links
// Arb.
class Series {
public:
    Series();
    Series(const Series& other);
    Series& operator=(const Series& other);
    ~Series();

    static Series Variable(double x);
    static Series Constant(const std::string& decimal);

    // What the point allows: no value (a domain rule fails), a value
    // without derivatives (a kink, an end), or too near such a point for
    // the oracle to say (a ball that holds the edge of a domain).
    bool defined = true;
    bool smooth = true;
    bool unsure = false;
    // Some value on the way lies beyond single precision, where the
    // program faults.
    bool beyond_single = false;

    arb_poly_t poly;
};

Series Add(const Series& a, const Series& b);
Series Sub(const Series& a, const Series& b);
Series Mul(const Series& a, const Series& b);
Series Div(const Series& a, const Series& b);
Series Pow(const Series& a, const Series& b);
Series Apply(FunctionCode code, const Series& a);

// Whether the oracle's coefficient n (times n!: the n-th derivative) may
// lie inside `enclosure`: false when Arb's ball misses it.
bool DerivativeInside(const Series& s, int n, Interval enclosure);

// The coefficient n times n! as text, for a failure message.
std::string DerivativeText(const Series& s, int n);

}  // namespace velunis::oracle
