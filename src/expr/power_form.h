// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>

#include "core/compiled_expression.h"
#include "expr/interval.h"

namespace velunis {

// How a formula behaves next to a point s where it has no bound (a pole,
// an integrable peak, a vertical tangent): every interval that holds s
// gives an unbounded enclosure, so enclosures alone cannot tell 1/x from
// |x|^-.5. A power form can: for every x on one side of s at distance
// t = |x - s|, 0 < t <= w, the value lies in
//     a + t^e c        (e < 0 only with a = 0).
// It is worked out along the recorded program with rules of the same kind
// as an enclosure's: a sum keeps the smaller power, a product adds them, a
// function of a bounded argument keeps its power by the mean value
// theorem, 1/(t^e c) is t^-e / c. So the program proves that |X|^-.5 grows
// like t^-.5 at 0, that LN(ABS(X)) grows more slowly than t^-1/16, and that
// 1/(X*X-2) grows like 1/t at its pole.
struct PowerForm {
    Interval a = Interval::Point(0);
    double e = 0;
    Interval c = Interval::Point(0);
};

// The forms of the formulas near one point s within the piece [lo, hi]
// (so w = hi - lo), on either side.
//
// At an exact point, s is that double, and a part of the formula vanishes
// at s only where its enclosure at s is 0 exactly (X at 0, X-1 at 1).
// Otherwise s is not known, only that it lies in [lo, hi]: it is then where
// the first part of a formula that must vanish for the rules to go on (a
// divisor, the base of a root, the argument of LN or ABS, the cosine under
// TAN) vanishes, proved by a change of sign over [lo, hi] with a slope
// that keeps its sign; the forms of every formula asked for, on both sides,
// are taken about that one point, and a second part that would have to
// vanish there leaves no form.
class PowerForms {
public:
    PowerForms(double lo, double hi, std::optional<double> exact);

    // The form of `expr` on `side` (+1 right of s, -1 left), none when the
    // rules cannot give one; `mirrored`, of expr at -x.
    std::optional<PowerForm> Of(const CompiledExpression& expr, int side, bool mirrored = false);
    // The form of its derivative there, by the rules of differentiation.
    std::optional<PowerForm> SlopeOf(const CompiledExpression& expr, int side, bool mirrored = false);
    // f - g and |f|, at the same point.
    std::optional<PowerForm> Difference(const PowerForm& f, const PowerForm& g) const;
    std::optional<PowerForm> Magnitude(const PowerForm& f) const;
    // Every value the form allows.
    Interval Range(const PowerForm& f) const;

    double Reach() const { return w_; }

private:
    friend class FormRun;
    double lo_, hi_, w_;
    std::optional<double> exact_;
    // The part taken to vanish at s: which formula, the step after which it
    // is the accumulator (-1 for x itself), and whether it is the cosine of
    // that value (under TAN).
    const CompiledExpression* vanishing_expr_ = nullptr;
    int vanishing_step_ = 0;
    bool vanishing_cosine_ = false;
};

// The integral of the form over t from 0 to any reach up to w: holds
// the integral of the formula between s and a point on that side. None when
// the form grows too fast to be integrated (e <= -1).
std::optional<Interval> IntegralOfForm(const PowerForm& f, double w);
// The form grows without bound with one sign as t falls to 0.
bool FormGrows(const PowerForm& f);
// It grows at least like 1/t with one sign, so no integral from s exists.
bool FormDiverges(const PowerForm& f);

}  // namespace velunis
