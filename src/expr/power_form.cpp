// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/power_form.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "expr/function_table.h"
#include "expr/interval_evaluation.h"
#include "expr/interval_functions.h"

namespace velunis {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// LN t is bounded by a power of t this close to t^0: |LN u| <= u^-d / (d e)
// for 0 < u <= 1. A small d keeps |X|^-.9 LN(ABS(X)) integrable; its
// constant, 16/e, is what it costs.
constexpr double kLogPower = 1.0 / 16;

// One term c t^e of a form.
struct Term {
    Interval c;
    double e = 0;
};

bool Usable(Interval v) { return !v.IsEmpty() && v.IsBounded(); }

// An upper bound of w^d over the doubles next to d, d >= 0.
double PowerUp(double w, double d) {
    if (d == 0) return 1;
    const double p = std::max(std::pow(w, RoundDown(d)), std::pow(w, RoundUp(d)));
    return Above(p, kLibraryUlps);
}
double PowerDown(double w, double d) {
    const double p = std::min(std::pow(w, RoundDown(d)), std::pow(w, RoundUp(d)));
    return std::max(0.0, Below(p, kLibraryUlps));
}

// t^e over 0 < t <= w.
Interval PowerRange(double e, double w) {
    if (e == 0) return Interval::Point(1);
    if (e > 0) return {0, PowerUp(w, e)};
    return {PowerDown(w, e), kInf};
}

// c t^e written as c' t^f for f <= e: t^(e-f) lies in (0, w^(e-f)].
Interval Lifted(Interval c, double e, double f, double w) {
    if (e == f) return c;
    return c * Interval{0, PowerUp(w, e - f)};
}

// An exponent rounded down, with a term's coefficient widened for the part
// the rounding dropped: t^slack lies in (0, max(1, w^slack)].
Term Exact(Interval c, double exact_hi, double error, double w) {
    if (error == 0) return {c, exact_hi};
    const double e = error > 0 ? exact_hi : RoundDown(exact_hi);
    const double slack = RoundUp(RoundUp(exact_hi - e) + std::fabs(error));
    return {c * Interval{0, std::max(1.0, PowerUp(w, slack))}, e};
}
Term SumTerm(Interval c, double a, double b, double w) {
    const double s = a + b;
    const double bb = s - a;
    return Exact(c, s, (a - (s - bb)) + (b - bb), w);
}
Term ProductTerm(Interval c, double a, double b, double w) {
    const double p = a * b;
    return Exact(c, p, std::fma(a, b, -p), w);
}

// The form of a sum of terms: the smallest power below 0 takes them all;
// otherwise the powers of 0 are the constant part and the smallest power
// above 0 takes the rest.
std::optional<PowerForm> Normal(const std::vector<Term>& terms, double w) {
    double least = kInf;
    double least_positive = kInf;
    for (const Term& t : terms) {
        if (!Usable(t.c)) return std::nullopt;
        if (t.c.lo == 0 && t.c.hi == 0) continue;
        least = std::min(least, t.e);
        if (t.e > 0) least_positive = std::min(least_positive, t.e);
    }
    PowerForm f;
    if (least == kInf) return f;
    if (least < 0) {
        f.e = least;
        for (const Term& t : terms) f.c = f.c + Lifted(t.c, t.e, least, w);
    } else {
        for (const Term& t : terms) {
            if (t.e == 0) f.a = f.a + t.c;
        }
        if (least_positive < kInf) {
            f.e = least_positive;
            for (const Term& t : terms) {
                if (t.e > 0) f.c = f.c + Lifted(t.c, t.e, least_positive, w);
            }
        }
    }
    if (!Usable(f.a) || !Usable(f.c)) return std::nullopt;
    return f;
}

std::vector<Term> TermsOf(const PowerForm& f) { return {{f.a, 0}, {f.c, f.e}}; }

bool IsZero(Interval v) { return v.lo == 0 && v.hi == 0; }
bool Pure(const PowerForm& f) { return IsZero(f.a) && f.e != 0; }

std::optional<PowerForm> Sum(const PowerForm& f, const PowerForm& g, double w) {
    std::vector<Term> terms = TermsOf(f);
    for (const Term& t : TermsOf(g)) terms.push_back(t);
    return Normal(terms, w);
}

std::optional<PowerForm> Negated(const PowerForm& f) { return PowerForm{-f.a, f.e, -f.c}; }

std::optional<PowerForm> Product(const PowerForm& f, const PowerForm& g, double w) {
    std::vector<Term> terms;
    for (const Term& l : TermsOf(f)) {
        for (const Term& r : TermsOf(g)) terms.push_back(SumTerm(l.c * r.c, l.e, r.e, w));
    }
    return Normal(terms, w);
}

PowerForm Constant(Interval v) { return {v, 0, Interval::Point(0)}; }

// f(a + t^e c) = f(a) + t^e f'(xi) c for a bounded argument, xi in its
// range; a function that is bounded where its argument is not keeps just
// its range.
std::optional<PowerForm> Smooth(const FunctionRow& row, const PowerForm& u, Interval range, double w) {
    EnclosureFlags flags;
    const Interval value = row.interval(range, flags);
    if (flags.maybe_undefined || flags.maybe_jump || !Usable(value)) return std::nullopt;
    if (u.e <= 0 || IsZero(u.c)) return Constant(value);
    const DerivativeEnclosure d = row.derivatives(range, value, flags);
    EnclosureFlags at_flags;
    Interval at_a = row.interval(u.a, at_flags);
    // The functions whose kernel gives 0 at 0 (the sines, tangents, their
    // inverses, ABS) are 0 there exactly: the library's margin would leave
    // SIN(X)/X a pole at 0.
    float at_zero = 1;
    if (IsZero(u.a) && row.kernel(0, at_zero) && at_zero == 0) at_a = Interval::Point(0);
    if (flags.maybe_no_slope || !Usable(d.first) || !Usable(at_a)) return Constant(value);
    return Normal({{at_a, 0}, {d.first * u.c, u.e}}, w);
}

}  // namespace

// One run of a program's steps over forms.
class FormRun {
public:
    // `mirrored`: the forms asked for are of f(-x), so the formula runs at
    // the mirrored piece and on the other side.
    FormRun(PowerForms& forms, const CompiledExpression& expr, int side, bool mirrored)
        : forms_(forms),
          expr_(expr),
          side_(mirrored ? -side : side),
          lo_(mirrored ? -forms.hi_ : forms.lo_),
          hi_(mirrored ? -forms.lo_ : forms.hi_) {
        if (forms.exact_) exact_ = mirrored ? -*forms.exact_ : *forms.exact_;
    }

    // The form of the formula and, where the rules give one, of its
    // derivative.
    struct Result {
        PowerForm value;
        std::optional<PowerForm> slope;
    };

    std::optional<Result> Run() {
        const EvaluationProgram& program = expr_.program;
        if (program.kind == ProgramKind::Constant) {
            if (program.constant_bounds.maybe_undefined) return std::nullopt;
            return Result{Constant({program.constant_bounds.low, program.constant_bounds.high}), Zero()};
        }
        if (program.kind != ProgramKind::Steps) return std::nullopt;
        const Value x = Variable();
        Value acc{Constant(Interval::Point(0)), kConstantPart, Zero()};
        std::vector<Value> stack;
        for (size_t i = 0; i < program.plain.size(); ++i) {
            const PlainStep& step = program.plain[i];
            const int index = static_cast<int>(i);
            if (step.k.maybe_undefined) return std::nullopt;
            const Value k{Constant({step.k.low, step.k.high}), kConstantPart, Zero()};
            std::optional<PowerForm> r;
            std::optional<PowerForm> slope;
            switch (step.code) {
                case StepCode::End: return Result{acc.form, acc.slope};
                case StepCode::Undefined: return std::nullopt;
                case StepCode::LoadK: acc = k; continue;
                case StepCode::LoadX: acc = x; continue;
                case StepCode::Push: stack.push_back(acc); continue;
                case StepCode::Square:
                case StepCode::SmallPower:
                    r = Power(acc, k.form.a);
                    slope = PowerSlope(acc, k.form.a);
                    break;
                case StepCode::SquareX:
                case StepCode::SmallPowerX:
                    r = Power(x, k.form.a);
                    slope = PowerSlope(x, k.form.a);
                    break;
                case StepCode::Function:
                case StepCode::FunctionX: {
                    const FunctionCode code = static_cast<FunctionCode>(step.function);
                    const Value& u = step.code == StepCode::Function ? acc : x;
                    r = Apply(code, u);
                    if (r) slope = FunctionSlope(code, u, *r);
                    break;
                }
                default: {
                    const BinaryStep binary = BinaryStepOf(step.code);
                    if (binary.op < 0) return std::nullopt;
                    const auto operand = [&](Operand o) -> std::optional<Value> {
                        switch (o) {
                            case Operand::Acc: return acc;
                            case Operand::X: return x;
                            case Operand::K: return k;
                            default:
                                if (stack.empty()) return std::nullopt;
                                const Value popped = stack.back();
                                stack.pop_back();
                                return popped;
                        }
                    };
                    const std::optional<Value> l = operand(binary.left);
                    const std::optional<Value> rv = operand(binary.right);
                    if (!l || !rv) return std::nullopt;
                    r = Operate(binary.op, *l, *rv);
                    if (r) slope = OperateSlope(binary.op, *l, *rv);
                }
            }
            if (!r) return std::nullopt;
            acc = {*r, index, slope};
        }
        return Result{acc.form, acc.slope};
    }

private:
    // A value and where it comes from: the step after which the accumulator
    // held it, x itself, or a constant.
    static constexpr int kVariablePart = -1;
    static constexpr int kConstantPart = -2;
    struct Value {
        PowerForm form;
        int part = kConstantPart;
        std::optional<PowerForm> slope;  // of the derivative, where known
    };

    static PowerForm Zero() { return Constant(Interval::Point(0)); }

    double W() const { return forms_.w_; }

    Value Variable() const {
        const double s_lo = exact_ ? *exact_ : lo_;
        const double s_hi = exact_ ? *exact_ : hi_;
        return {{{s_lo, s_hi}, 1, Interval::Point(side_)}, kVariablePart, Constant(Interval::Point(1))};
    }

    // The value as t^1 c where it vanishes at s: at an exact point where it
    // is 0 there already, or else as the one part taken to vanish at s.
    std::optional<PowerForm> Vanishing(const Value& v, bool cosine) {
        if (!cosine && Pure(v.form) && v.form.e > 0) return v.form;
        if (exact_ || v.part == kConstantPart) return std::nullopt;
        if (forms_.vanishing_expr_ != nullptr &&
            (forms_.vanishing_expr_ != &expr_ || forms_.vanishing_step_ != v.part ||
             forms_.vanishing_cosine_ != cosine)) {
            return std::nullopt;
        }
        const Interval piece{lo_, hi_};
        // The part over the piece with its slope, and at its two ends.
        Enclosure over;
        over.value = piece;
        over.first = Interval::Point(1);
        Interval at_lo = Interval::Point(lo_);
        Interval at_hi = Interval::Point(hi_);
        if (v.part != kVariablePart) {
            const size_t last = static_cast<size_t>(v.part);
            over = EncloseStepValue(expr_, piece, EnclosureOrder::Slope, last);
            if (over.flags.maybe_undefined || over.flags.maybe_jump || over.flags.maybe_no_slope) return std::nullopt;
            at_lo = EncloseStepValue(expr_, Interval::Point(lo_), EnclosureOrder::Value, last).value;
            at_hi = EncloseStepValue(expr_, Interval::Point(hi_), EnclosureOrder::Value, last).value;
        }
        Interval slope = over.first;
        if (cosine) {
            // (cos u)' = cos'(u) u', over the piece.
            const FunctionRow& row = kFunctionTable[static_cast<size_t>(cosine_code_)];
            EnclosureFlags flags;
            const Interval c = row.interval(over.value, flags);
            slope = row.derivatives(over.value, c, flags).first * slope;
            at_lo = row.interval(at_lo, flags);
            at_hi = row.interval(at_hi, flags);
            if (flags.maybe_undefined || flags.maybe_no_slope) return std::nullopt;
        }
        if (!Usable(slope) || slope.Contains(0) || !Usable(at_lo) || !Usable(at_hi)) return std::nullopt;
        const bool changes = (at_lo.hi <= 0 && at_hi.lo >= 0) || (at_lo.lo >= 0 && at_hi.hi <= 0);
        if (!changes) return std::nullopt;
        forms_.vanishing_expr_ = &expr_;
        forms_.vanishing_step_ = v.part;
        forms_.vanishing_cosine_ = cosine;
        // v(x) = v'(xi) (x - s), and x - s is side * t.
        return PowerForm{Interval::Point(0), 1, slope * Interval::Point(side_)};
    }

    // A factor that may be 0 at s, taken as vanishing there where it can be:
    // (X-.3)^2 and (X-.3)*(X-.3) vanish like t^2, which their mean value
    // forms cannot show.
    Value Factor(const Value& v) {
        if (Pure(v.form) || !forms_.Range(v.form).Contains(0)) return v;
        const std::optional<PowerForm> vanishing = Vanishing(v, false);
        return vanishing ? Value{*vanishing, v.part, v.slope} : v;
    }

    std::optional<PowerForm> Reciprocal(const Value& v) {
        PowerForm f = v.form;
        const Interval range = forms_.Range(f);
        if (!Pure(f) && range.Contains(0)) {
            const std::optional<PowerForm> vanishing = Vanishing(v, false);
            if (!vanishing) return std::nullopt;
            f = *vanishing;
        }
        bool by_zero = false;
        if (Pure(f)) {
            const Interval c = Divide(Interval::Point(1), f.c, by_zero);
            if (by_zero) return std::nullopt;
            return Normal({{c, -f.e}}, W());
        }
        // 1/(a + t^e c) = 1/a - t^e c / (a v).
        const Interval inverse = Divide(Interval::Point(1), f.a, by_zero);
        const Interval slope = Divide(-f.c, f.a * range, by_zero);
        if (by_zero) return std::nullopt;
        return Normal({{inverse, 0}, {slope, f.e}}, W());
    }

    std::optional<PowerForm> Power(const Value& base, Interval k) {
        const bool integral = k.IsPoint() && std::nearbyint(k.lo) == k.lo && std::fabs(k.lo) <= 64;
        if (integral && k.lo == 0) return Constant(Interval::Point(1));
        if (integral && k.lo < 0) {
            // 1/u^n: where u vanishes, it is u that vanishes at s.
            Value b = base;
            if (!Pure(b.form) && forms_.Range(b.form).Contains(0)) {
                const std::optional<PowerForm> vanishing = Vanishing(base, false);
                if (!vanishing) return std::nullopt;
                b.form = *vanishing;
            }
            const std::optional<PowerForm> p = Power(b, Interval::Point(-k.lo));
            if (!p) return std::nullopt;
            return Reciprocal({*p, kConstantPart, std::nullopt});
        }
        PowerForm f = integral ? Factor(base).form : base.form;
        const Interval range = forms_.Range(f);
        if (!Pure(f) && !integral && !(range.lo > 0)) {
            const std::optional<PowerForm> vanishing = Vanishing(base, false);
            if (!vanishing) return std::nullopt;
            f = *vanishing;
        }
        EnclosureFlags flags;
        if (Pure(f)) {
            // (t^e c)^k = t^(ek) c^k, for c > 0 or an integral k.
            if (!integral && !(f.c.lo > 0)) return std::nullopt;
            const Interval c = RealPower(f.c, k, flags);
            if (flags.maybe_undefined) return std::nullopt;
            if (k.IsPoint()) return Normal({ProductTerm(c, f.e, k.lo, W())}, W());
            // An exponent known within an interval: t^(ek) lies within t^least
            // times (0, max(1, w^spread)].
            const double least = RoundDown(std::min(f.e * k.lo, f.e * k.hi));
            const double spread = RoundUp(RoundUp(std::max(f.e * k.lo, f.e * k.hi)) - least);
            return Normal({{c * Interval{0, std::max(1.0, PowerUp(W(), spread))}, least}}, W());
        }
        // a^k + t^e k xi^(k-1) c, xi in the range.
        const Interval at_a = RealPower(f.a, k, flags);
        if (f.e == 0 || IsZero(f.c)) {
            if (flags.maybe_undefined) return std::nullopt;
            return Constant(at_a);
        }
        const Interval below = RealPower(range, k - Interval::Point(1), flags);
        if (flags.maybe_undefined) return std::nullopt;
        return Normal({{at_a, 0}, {k * below * f.c, f.e}}, W());
    }

    std::optional<PowerForm> Log(const PowerForm& f, bool decimal) {
        if (!(f.c.lo > 0)) return std::nullopt;
        // LN(t^e c) = e LN t + LN c, with LN t within LN w + t^-d [-w^d / (d e), 0].
        EnclosureFlags flags;
        const Interval ln_c = interval_rules::NaturalLog(f.c, flags);
        const Interval ln_w = interval_rules::NaturalLog(Interval::Point(W()), flags);
        if (flags.maybe_undefined) return std::nullopt;
        bool unused = false;
        const Interval e = Interval::Point(f.e);
        const Interval constant = Divide(Interval::Point(1 / kLogPower), Widened(std::exp(1.0)), unused);
        const Interval reach = -(Interval{0, PowerUp(W(), kLogPower)} * constant);
        std::vector<Term> terms{{ln_c + e * ln_w, 0}, {e * reach, -kLogPower}};
        if (decimal) {
            const Interval ln_ten = interval_rules::NaturalLog(Interval::Point(10), flags);
            for (Term& t : terms) t.c = Divide(t.c, ln_ten, unused);
        }
        return Normal(terms, W());
    }

    std::optional<PowerForm> Apply(FunctionCode code, const Value& u) {
        const FunctionRow& row = kFunctionTable[static_cast<size_t>(code)];
        const Interval range = forms_.Range(u.form);
        EnclosureFlags flags;
        row.interval(range, flags);
        const bool clean = !flags.maybe_undefined && !flags.maybe_jump;
        switch (code) {
            case FunctionCode::AB: {
                if (Pure(u.form)) return forms_.Magnitude(u.form);
                if (range.lo >= 0) return u.form;
                if (range.hi <= 0) return Negated(u.form);
                const std::optional<PowerForm> vanishing = Vanishing(u, false);
                if (!vanishing) return std::nullopt;
                return forms_.Magnitude(*vanishing);
            }
            case FunctionCode::L:
            case FunctionCode::LO: {
                if (!Pure(u.form) && range.lo > 0) return Smooth(row, u.form, range, W());
                PowerForm f = u.form;
                if (!Pure(f)) {
                    const std::optional<PowerForm> vanishing = Vanishing(u, false);
                    if (!vanishing) return std::nullopt;
                    f = *vanishing;
                }
                return Log(f, code == FunctionCode::LO);
            }
            case FunctionCode::TR:
            case FunctionCode::T: {
                if (clean) return Smooth(row, u.form, range, W());
                // TAN u = SIN u / COS u, the cosine vanishing at s.
                const bool radians = code == FunctionCode::TR;
                cosine_code_ = radians ? FunctionCode::CR : FunctionCode::C;
                const FunctionRow& sine =
                    kFunctionTable[static_cast<size_t>(radians ? FunctionCode::SR : FunctionCode::S)];
                const std::optional<PowerForm> numerator = Smooth(sine, u.form, range, W());
                const std::optional<PowerForm> cosine = Vanishing(u, true);
                if (!numerator || !cosine) return std::nullopt;
                const std::optional<PowerForm> inverse = Reciprocal({*cosine, kConstantPart, std::nullopt});
                if (!inverse) return std::nullopt;
                return Product(*numerator, *inverse, W());
            }
            default: return Smooth(row, u.form, range, W());
        }
    }

    std::optional<PowerForm> Operate(int op, const Value& l, const Value& r) {
        switch (op) {
            case 0: return Sum(l.form, r.form, W());
            case 1: return Sum(l.form, *Negated(r.form), W());
            case 2: return Product(Factor(l).form, Factor(r).form, W());
            case 3: {
                const std::optional<PowerForm> inverse = Reciprocal(r);
                if (!inverse) return std::nullopt;
                return Product(l.form, *inverse, W());
            }
            default:
                if (!IsZero(r.form.c) || r.form.e != 0) return std::nullopt;  // a power of x, seldom worth it
                return Power(l, r.form.a);
        }
    }

    // The derivative's form, by the rules of differentiation on forms.
    std::optional<PowerForm> Times(const std::optional<PowerForm>& a, const std::optional<PowerForm>& b) const {
        if (!a || !b) return std::nullopt;
        return Product(*a, *b, W());
    }
    std::optional<PowerForm> Plus(const std::optional<PowerForm>& a, const std::optional<PowerForm>& b) const {
        if (!a || !b) return std::nullopt;
        return Sum(*a, *b, W());
    }
    static std::optional<PowerForm> Minus(const std::optional<PowerForm>& a) {
        if (!a) return std::nullopt;
        return Negated(*a);
    }

    std::optional<PowerForm> OperateSlope(int op, const Value& l, const Value& r) {
        switch (op) {
            case 0: return Plus(l.slope, r.slope);
            case 1: return Plus(l.slope, Minus(r.slope));
            case 2: return Plus(Times(l.slope, r.form), Times(l.form, r.slope));
            case 3: {
                // (l/r)' = l'/r - l r' / r^2.
                const std::optional<PowerForm> inverse = Reciprocal(r);
                return Plus(Times(l.slope, inverse), Minus(Times(Times(l.form, r.slope), Times(inverse, inverse))));
            }
            default:
                if (!IsZero(r.form.c) || r.form.e != 0) return std::nullopt;
                return PowerSlope(l, r.form.a);
        }
    }

    // (u^k)' = k u^(k-1) u'.
    std::optional<PowerForm> PowerSlope(const Value& base, Interval k) {
        if (k.IsPoint() && k.lo == 1) return base.slope;
        if (k.IsPoint() && k.lo == 0) return Zero();
        return Times(Constant(k), Times(Power(base, k - Interval::Point(1)), base.slope));
    }

    // f(u)' = f'(u) u'.
    std::optional<PowerForm> FunctionSlope(FunctionCode code, const Value& u, const PowerForm& result) {
        const Interval range = forms_.Range(u.form);
        const auto row = [](FunctionCode c) -> const FunctionRow& { return kFunctionTable[static_cast<size_t>(c)]; };
        bool unused = false;
        const Interval degree = Divide(Interval::Point(kProgramPi), Interval::Point(180), unused);
        EnclosureFlags flags;
        const Interval ln_ten = interval_rules::NaturalLog(Interval::Point(10), flags);
        std::optional<PowerForm> outer;
        switch (code) {
            case FunctionCode::SR: outer = Smooth(row(FunctionCode::CR), u.form, range, W()); break;
            case FunctionCode::S:
                outer = Times(Constant(degree), Smooth(row(FunctionCode::C), u.form, range, W()));
                break;
            case FunctionCode::CR: outer = Minus(Smooth(row(FunctionCode::SR), u.form, range, W())); break;
            case FunctionCode::C:
                outer = Minus(Times(Constant(degree), Smooth(row(FunctionCode::S), u.form, range, W())));
                break;
            case FunctionCode::TR:
            case FunctionCode::T:
                outer = Plus(Constant(Interval::Point(1)), Times(result, result));
                if (code == FunctionCode::T) outer = Times(Constant(degree), outer);
                break;
            case FunctionCode::AB: {
                // The sign of u, on a side where it keeps one.
                const PowerForm f = Factor(u).form;
                const Interval sign = Pure(f) ? f.c : forms_.Range(f);
                if (sign.lo > 0) outer = Constant(Interval::Point(1));
                if (sign.hi < 0) outer = Constant(Interval::Point(-1));
                break;
            }
            case FunctionCode::L: outer = Reciprocal(u); break;
            case FunctionCode::LO:
                outer = Times(Reciprocal(u), Constant(Divide(Interval::Point(1), ln_ten, unused)));
                break;
            case FunctionCode::AN: outer = result; break;
            case FunctionCode::AG: outer = Times(Constant(ln_ten), result); break;
            default: {
                // The derivative's own rule over the argument's range.
                const Interval value = row(code).interval(range, flags);
                const DerivativeEnclosure d = row(code).derivatives(range, value, flags);
                if (!flags.maybe_undefined && !flags.maybe_no_slope && Usable(d.first)) outer = Constant(d.first);
            }
        }
        return Times(outer, u.slope);
    }

    PowerForms& forms_;
    const CompiledExpression& expr_;
    int side_;
    double lo_, hi_;
    std::optional<double> exact_;
    FunctionCode cosine_code_ = FunctionCode::CR;
};

PowerForms::PowerForms(double lo, double hi, std::optional<double> exact)
    : lo_(lo), hi_(hi), w_(RoundUp(hi - lo)), exact_(exact) {}

std::optional<PowerForm> PowerForms::Of(const CompiledExpression& expr, int side, bool mirrored) {
    if (!(w_ > 0) || !std::isfinite(w_)) return std::nullopt;
    const std::optional<FormRun::Result> r = FormRun(*this, expr, side, mirrored).Run();
    if (!r) return std::nullopt;
    return r->value;
}

std::optional<PowerForm> PowerForms::SlopeOf(const CompiledExpression& expr, int side, bool mirrored) {
    if (!(w_ > 0) || !std::isfinite(w_)) return std::nullopt;
    const std::optional<FormRun::Result> r = FormRun(*this, expr, side, mirrored).Run();
    if (!r || !r->slope) return std::nullopt;
    // (f(-x))' = -f'(-x).
    return mirrored ? Negated(*r->slope) : r->slope;
}

std::optional<PowerForm> PowerForms::Difference(const PowerForm& f, const PowerForm& g) const {
    return Sum(f, *Negated(g), w_);
}

std::optional<PowerForm> PowerForms::Magnitude(const PowerForm& f) const {
    if (Pure(f)) {
        EnclosureFlags flags;
        return PowerForm{Interval::Point(0), f.e, interval_rules::Absolute(f.c, flags)};
    }
    const Interval range = Range(f);
    if (range.lo >= 0) return f;
    if (range.hi <= 0) return Negated(f);
    // A sign that may change: only its size is known.
    if (f.e >= 0) {
        EnclosureFlags flags;
        return Constant(interval_rules::Absolute(range, flags));
    }
    return std::nullopt;
}

Interval PowerForms::Range(const PowerForm& f) const { return f.a + PowerRange(f.e, w_) * f.c; }

std::optional<Interval> IntegralOfForm(const PowerForm& f, double w) {
    if (!(f.e > -1)) return std::nullopt;
    // The integral of a + t^e c from 0 to r <= w is a r + c r^(e+1) / (e+1).
    const Interval reach{0, w};
    const Interval e1 = Interval::Point(f.e) + Interval::Point(1);
    bool unused = false;
    const double top = std::max(PowerUp(w, RoundDown(f.e + 1)), PowerUp(w, RoundUp(f.e + 1)));
    const Interval power = Divide(Interval{0, top}, e1, unused);
    const Interval total = f.a * reach + f.c * power;
    if (!Usable(total)) return std::nullopt;
    return total;
}

bool FormGrows(const PowerForm& f) { return f.e < 0 && IsZero(f.a) && !f.c.Contains(0); }

bool FormDiverges(const PowerForm& f) { return FormGrows(f) && f.e <= -1; }

}  // namespace velunis
