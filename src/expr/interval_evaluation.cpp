// SPDX-License-Identifier: GPL-2.0-or-later
#include "expr/interval_evaluation.h"

#include <array>
#include <cstddef>
#include <limits>
#include <new>

#include "expr/function_table.h"

namespace velunis {
namespace {

// Evaluates a recorded formula over an interval of x by forward differentiation: an accumulator
// with the value and up to two derivatives goes through the program's steps, while a Context
// shared by the operations gathers what the bounds cannot certify. Run drives the steps and Finish
// turns accumulator and context into an Enclosure. The number of derivatives N is fixed at compile
// time, so a run for the value alone does no derivative work. Centred evaluates over x and again
// at its middle, and intersects the two results. The folding functions reuse the same operations
// with N = 0, so folded constants follow the rules of the steps.
constexpr double kSingleMax = std::numeric_limits<float>::max();

// A value and its first N derivatives in x, each as an interval.
template <int N>
struct Jet {
    Interval v;
    // d[0] is the first derivative and d[1] the second, without Taylor factors. With N = 0 the
    // array is empty, hence the `if constexpr` around each fixed index.
    std::array<Interval, N> d{};
};

// What the evaluation learnt along the way.
struct Context {
    EnclosureFlags flags;
    bool empty = false;  // some operation had no value anywhere on X

    // Tests each intermediate result, since a later step can hide an excess: X*X/X at X = 1E30
    // ends at 1E30 but passes 1E60, above the float maximum of about 3.4E38. The jet itself passes
    // through unchanged.
    template <int N>
    Jet<N> Checked(const Jet<N>& j) {
        if (j.v.IsEmpty()) empty = true;
        if (j.v.Magnitude() > kSingleMax) flags.beyond_single = true;
        return j;
    }
};

template <int N>
Jet<N> Constant(Interval v) {
    Jet<N> j{v};
    for (Interval& d : j.d) d = Interval::Point(0);
    return j;
}

// Judges by the derivatives alone: a wide value with zero derivatives is a constant known only
// within bounds. With N = 0 every jet counts as constant.
template <int N>
bool IsConstant(const Jet<N>& j) {
    for (const Interval& d : j.d) {
        if (!(d.lo == 0 && d.hi == 0)) return false;
    }
    return true;
}

template <int N>
Jet<N> Variable(Interval x) {
    Jet<N> j = Constant<N>(x);
    if constexpr (N >= 1) j.d[0] = Interval::Point(1);
    return j;
}

const Interval kTwo = Interval::Point(2);

template <int N>
Jet<N> Add(const Jet<N>& a, const Jet<N>& b) {
    Jet<N> r{a.v + b.v};
    for (size_t i = 0; i < N; ++i) r.d[i] = a.d[i] + b.d[i];
    return r;
}

template <int N>
Jet<N> Sub(const Jet<N>& a, const Jet<N>& b) {
    Jet<N> r{a.v - b.v};
    for (size_t i = 0; i < N; ++i) r.d[i] = a.d[i] - b.d[i];
    return r;
}

// (ab)' = a'b + ab', (ab)'' = a''b + 2a'b' + ab''.
template <int N>
Jet<N> Mul(const Jet<N>& a, const Jet<N>& b) {
    // The factors are taken as independent, so an x they share widens the product: [-1, 2] times
    // itself gives about [-2, 4].
    Jet<N> r{a.v * b.v};
    if constexpr (N >= 1) r.d[0] = a.d[0] * b.v + a.v * b.d[0];
    if constexpr (N >= 2) r.d[1] = a.d[1] * b.v + kTwo * a.d[0] * b.d[0] + a.v * b.d[1];
    return r;
}

// q = a/b: q' = (a' - q b') / b, q'' = (a'' - 2q'b' - q b'') / b.
template <int N>
Jet<N> Div(const Jet<N>& a, const Jet<N>& b, Context& ctx) {
    bool by_zero = false;
    Jet<N> r{Divide(a.v, b.v, by_zero)};
    // Writing the derivatives through the quotient needs no higher power of b. For x / (x + 1) at
    // x = 1: q = 0.5, q' = (1 - 0.5) / 2 = 0.25, q'' = (0 - 0.5 - 0) / 2 = -0.25.
    if constexpr (N >= 1) r.d[0] = Divide(a.d[0] - r.v * b.d[0], b.v, by_zero);
    if constexpr (N >= 2) r.d[1] = Divide(a.d[1] - kTwo * r.d[0] * b.d[0] - r.v * b.d[1], b.v, by_zero);
    if (by_zero) ctx.flags.maybe_undefined = true;
    return r;
}

// f(u)' = f'(u) u', f(u)'' = f''(u) u'^2 + f'(u) u''.
template <int N>
Jet<N> Apply(FunctionCode code, const Jet<N>& a, Context& ctx) {
    const FunctionRow& row = kFunctionTable[static_cast<size_t>(code)];
    Jet<N> r{row.interval(a.v, ctx.flags)};
    if (IsConstant(a)) return Constant<N>(r.v);  // a function of a constant is one, whatever f' does there
    if constexpr (N >= 1) {
        // The rule gets the value's enclosure too, as many derivatives are built from it (sin'' =
        // -sin), and marks missing slopes in the context itself.
        const DerivativeEnclosure de = row.derivatives(a.v, r.v, ctx.flags);
        r.d[0] = de.first * a.d[0];
        if constexpr (N >= 2) r.d[1] = de.second * Square(a.d[0]) + de.first * a.d[1];
    }
    return r;
}

// a^b. A constant exponent c: (a^c)' = c a^(c-1) a', (a^c)'' = c(c-1)
// a^(c-2) a'^2 + c a^(c-1) a''. A varying one: a^b = e^(b ln a) for a > 0,
// and no derivative where the base may be 0 or below.
template <int N>
Jet<N> Pow(const Jet<N>& a, const Jet<N>& b, Context& ctx) {
    Jet<N> r{RealPower(a.v, b.v, ctx.flags)};
    if constexpr (N >= 1) {
        if (IsConstant(b)) {
            const Interval c = b.v;
            // The general formula would ask for a^-1 here and report a missing slope where a may
            // be 0, though a^0 is flat.
            if (c.IsPoint() && c.lo == 0) {
                for (Interval& d : r.d) d = Interval::Point(0);
                return r;
            }
            // a^(c-1) and a^(c-2) where they exist; where a may be 0 they
            // may not, and neither may the derivatives.
            const auto power_below = [&](double by, bool& missing) {
                // a^0 is 1 even where a holds 0, so c = 1 keeps its slope and c = 2 its second
                // derivative there.
                if (c.IsPoint() && c.lo == by) return Interval::Point(1);
                // Kept apart from the context's flags: a missing a^(c-1) costs the slope, not the
                // value. Over [0, 4], a^0.5 has a value everywhere, but a^-0.5 has none at 0.
                EnclosureFlags below;
                const Interval p = RealPower(a.v, c - Interval::Point(by), below);
                if (below.maybe_undefined || p.IsEmpty()) missing = true;
                return p.IsEmpty() ? Interval::Whole() : p;
            };
            bool no_slope = false;
            bool no_second = false;
            const Interval p1 = power_below(1, no_slope);
            r.d[0] = c * p1 * a.d[0];
            if constexpr (N >= 2) {
                r.d[1] = c * p1 * a.d[1];
                // c (c - 1) a^(c-2) a'^2 vanishes for c = 1.
                if (!(c.IsPoint() && c.lo == 1)) {
                    const Interval p2 = power_below(2, no_second);
                    // For x^3 at x = 2: p1 = 4 gives the slope 3 * 4 = 12, and p2 = 2 gives the
                    // second derivative 0 + 3 * 2 * 2 * 1 = 12.
                    r.d[1] = r.d[1] + c * (c - Interval::Point(1)) * p2 * Square(a.d[0]);
                }
            }
            if (no_slope) ctx.flags.maybe_no_slope = true;
            // The second derivative can be missing alone: for a^1.5 over [0, 1], a^0.5 exists at 0
            // but a^-0.5 does not.
            if (no_slope || no_second) ctx.flags.maybe_no_second = true;
            return r;
        }
        // The value from RealPower stands, as a negative base has one at whole exponents, but ln a
        // needs a > 0, so the derivatives stay unbounded and marked.
        if (!(a.v.lo > 0)) {
            ctx.flags.maybe_no_slope = ctx.flags.maybe_no_second = true;
            for (Interval& d : r.d) d = Interval::Whole();
            return r;
        }
        bool unused = false;
        EnclosureFlags log_flags;
        const Interval ln = kFunctionTable[static_cast<size_t>(FunctionCode::L)].interval(a.v, log_flags);
        const Interval over_a = Divide(a.d[0], a.v, unused);
        // g is (b ln a)', so the slope is r g and the second derivative r' g + r g'. For X^X at 1:
        // ln = 0, over_a = 1, g = 1, slope 1; g1 = 0 + 2 - 1 = 1, second derivative 1 + 1 = 2.
        const Interval g = b.d[0] * ln + b.v * over_a;
        r.d[0] = r.v * g;
        if constexpr (N >= 2) {
            const Interval g1 =
                b.d[1] * ln + kTwo * b.d[0] * over_a + b.v * Divide(a.d[1] * a.v - Square(a.d[0]), Square(a.v), unused);
            r.d[1] = r.d[0] * g + r.v * g1;
        }
    }
    return r;
}

// Any kind other than the first four is taken as a power. Callers pass the result through Checked,
// which is not done here.
template <int N>
Jet<N> Operate(TokenKind op, const Jet<N>& a, const Jet<N>& b, Context& ctx) {
    switch (op) {
        case TokenKind::Plus: return Add(a, b);
        case TokenKind::Minus: return Sub(a, b);
        case TokenKind::Times: return Mul(a, b);
        case TokenKind::Divide: return Div(a, b, ctx);
        default: return Pow(a, b, ctx);
    }
}

template <int N>
Enclosure Finish(const Jet<N>& result, Context& ctx) {
    Enclosure e;
    e.flags = ctx.flags;
    // One step without a value anywhere leaves the whole formula without one, whatever the
    // accumulator holds by now.
    e.value = ctx.empty ? Interval::Empty() : result.v;
    // A point without a value, or with a jump, has no derivative either; Div and the function
    // rules rely on this and mark only the first cause.
    if (e.flags.maybe_undefined || e.flags.maybe_jump) e.flags.maybe_no_slope = e.flags.maybe_no_second = true;
    if constexpr (N >= 1) {
        e.first = result.d[0];
        if (!e.first.IsBounded()) e.flags.maybe_no_slope = true;
    }
    if constexpr (N >= 2) {
        e.second = result.d[1];
        if (!e.second.IsBounded()) e.flags.maybe_no_second = true;
    }
    // Comes last because the bound test on the first derivative above may have just set
    // maybe_no_slope.
    if (e.flags.maybe_no_slope) e.flags.maybe_no_second = true;
    return e;
}

// Indexed by the `op` of BinaryStepOf, so the order here must match its numbers.
constexpr TokenKind kOperators[] = {TokenKind::Plus, TokenKind::Minus, TokenKind::Times, TokenKind::Divide,
                                    TokenKind::Power};

// Runs the program to its end, or only through step `last` (the value the
// accumulator then holds).
template <int N>
Enclosure Run(const EvaluationProgram& program, Interval x, size_t last = kMaxProgramSteps) {
    Context ctx;
    const Jet<N> variable = Variable<N>(x);
    Jet<N> acc = Constant<N>(Interval::Point(0));
    // Left uninitialised: a program pushes a few values at most, and
    // clearing the whole stack at every call would cost more than the run.
    struct Slot {
        alignas(Jet<N>) unsigned char bytes[sizeof(Jet<N>)];
    };
    // Precondition: the program needs at most kMaxProgramStack slots and pops only what it pushed,
    // as depth is not checked here.
    std::array<Slot, kMaxProgramStack> stack;
    size_t depth = 0;
    const auto push = [&](const Jet<N>& j) { new (stack[depth++].bytes) Jet<N>(j); };
    // The reference points into the slot, which the next push overwrites; `operand` returns by
    // value and so copies it in time.
    const auto pop = [&]() -> const Jet<N>& { return *std::launder(reinterpret_cast<Jet<N>*>(stack[--depth].bytes)); };
    for (size_t index = 0; index < program.plain.size(); ++index) {
        // Tested before the step runs, so `last` itself is included: last = 2 runs steps 0, 1 and
        // 2.
        if (index > last) return Finish(acc, ctx);
        const PlainStep& step = program.plain[index];
        const ConstantBounds& bounds = step.k;
        // Called only by steps that use their constant, so a doubtful constant marks the result
        // only when it takes part.
        const auto k = [&] {
            if (bounds.maybe_undefined) ctx.flags.maybe_undefined = true;
            return Constant<N>({bounds.low, bounds.high});
        };
        switch (step.code) {
            case StepCode::End: return Finish(acc, ctx);
            case StepCode::Undefined: {
                // A fresh context drops the flags gathered so far; Finish then reports an empty
                // value.
                Context none;
                none.empty = true;
                return Finish(acc, none);
            }
            case StepCode::LoadK: acc = k(); continue;
            case StepCode::LoadX: acc = variable; continue;
            case StepCode::Push: push(acc); continue;
            // These steps carry their exponent in step.k, so squares take the same path through
            // Pow as other powers.
            case StepCode::Square:
            case StepCode::SmallPower: acc = ctx.Checked(Pow(acc, k(), ctx)); continue;
            case StepCode::SquareX:
            case StepCode::SmallPowerX: acc = ctx.Checked(Pow(variable, k(), ctx)); continue;
            case StepCode::Function:
                acc = ctx.Checked(Apply(static_cast<FunctionCode>(step.function), acc, ctx));
                continue;
            case StepCode::FunctionX:
                acc = ctx.Checked(Apply(static_cast<FunctionCode>(step.function), variable, ctx));
                continue;
            default: break;
        }
        const BinaryStep binary = BinaryStepOf(step.code);
        if (binary.op < 0) continue;
        const auto operand = [&](Operand o) -> Jet<N> {
            switch (o) {
                case Operand::Acc: return acc;
                case Operand::X: return variable;
                case Operand::K: return k();
                default: return pop();
            }
        };
        // Two statements fix the order, which function arguments would leave open: each pop lowers
        // depth, so a left operand from the stack is taken first.
        const Jet<N> left = operand(binary.left);
        const Jet<N> right = operand(binary.right);
        acc = Operate(kOperators[binary.op], left, right, ctx);
        acc = ctx.Checked(acc);
    }
    return Finish(acc, ctx);
}

Interval BoundsOf(const ConstantBounds& c) { return {c.low, c.high}; }

// Folds emptiness into maybe_undefined, which a later step that loads these bounds passes on to
// its own run.
ConstantBounds FromJet(const Jet<0>& j, const Context& ctx) {
    return {j.v.lo, j.v.hi, ctx.flags.maybe_undefined || ctx.empty};
}

}  // namespace

Enclosure EncloseFormula(const CompiledExpression& expr, Interval x, EnclosureOrder order) {
    const EvaluationProgram& program = expr.program;
    if (program.kind == ProgramKind::None || x.IsEmpty()) {
        Enclosure unknown;
        unknown.value = x.IsEmpty() ? Interval::Empty() : Interval::Whole();
        // All five flags are set, so each of the Certainly and Certain tests fails and no caller
        // can rely on the bounds.
        unknown.flags = {true, true, true, true, true};
        return unknown;
    }
    if (program.kind == ProgramKind::Constant) {
        Enclosure e;
        e.value = BoundsOf(program.constant_bounds);
        // Exactly 0 at every order, so a constant needs no run.
        e.first = e.second = Interval::Point(0);
        e.flags.maybe_undefined = program.constant_bounds.maybe_undefined;
        return e;
    }
    switch (order) {
        case EnclosureOrder::Value: return Run<0>(program, x);
        case EnclosureOrder::Slope: return Run<1>(program, x);
        default: return Run<2>(program, x);
    }
}

Enclosure EncloseStepValue(const CompiledExpression& expr, Interval x, EnclosureOrder order, size_t last) {
    const EvaluationProgram& program = expr.program;
    // Without recorded steps there is no partial value, so `last` is ignored and the whole formula
    // is enclosed.
    if (program.kind != ProgramKind::Steps || x.IsEmpty()) return EncloseFormula(expr, x, order);
    switch (order) {
        case EnclosureOrder::Value: return Run<0>(program, x, last);
        case EnclosureOrder::Slope: return Run<1>(program, x, last);
        default: return Run<2>(program, x, last);
    }
}

// Takes f and g as independent, so two equal values [0, 1] differ by about [-1, 1]. A doubt about
// either one becomes a doubt about the difference.
Enclosure EnclosureDifference(const Enclosure& f, const Enclosure& g) {
    Enclosure e;
    e.value = f.value.IsEmpty() || g.value.IsEmpty() ? Interval::Empty() : f.value - g.value;
    e.first = f.first - g.first;
    e.second = f.second - g.second;
    e.flags = f.flags;
    e.flags.Merge(g.flags);
    return e;
}

namespace {

// Second stays Second, so the second derivative itself is never narrowed by Centred.
EnclosureOrder OneMore(EnclosureOrder order) {
    return order == EnclosureOrder::Value ? EnclosureOrder::Slope : EnclosureOrder::Second;
}

// The mean value form over x of whatever `enclose` evaluates.
template <class Enclose>
Enclosure Centred(const Enclose& enclose, Interval x, EnclosureOrder order) {
    Enclosure e = enclose(x, OneMore(order));
    // A point has nothing to narrow, an unbounded x has no finite offset from a middle, and the
    // mean value theorem needs a slope at every point between m and x.
    if (x.IsPoint() || !x.IsBounded() || !e.SlopeCertain()) return e;
    const double m = x.Mid();
    const Interval offset = x - Interval::Point(m);
    const Enclosure at_m =
        enclose(Interval::Point(m), order == EnclosureOrder::Value ? EnclosureOrder::Value : EnclosureOrder::Slope);
    if (at_m.CertainlyUndefined()) return e;
    // For X^2 - X over [0.4, 0.6] the plain value is [-0.44, -0.04]; with f(0.5) = -0.25 and slope
    // [-0.2, 0.2] the form gives [-0.27, -0.23].
    const Interval value = Intersect(e.value, at_m.value + e.first * offset);
    // Both enclosures hold the same values; should they still share no point, the plain one is
    // kept.
    if (!value.IsEmpty()) e.value = value;
    if (order != EnclosureOrder::Value && e.SecondCertain()) {
        const Interval first = Intersect(e.first, at_m.first + e.second * offset);
        if (!first.IsEmpty()) e.first = first;
    }
    // The extra order served only the narrowing; what was not asked for goes back to Whole.
    if (order == EnclosureOrder::Value) e.first = Interval::Whole();
    if (order != EnclosureOrder::Second) e.second = Interval::Whole();
    return e;
}

}  // namespace

Enclosure EncloseCentred(const CompiledExpression& expr, Interval x, EnclosureOrder order) {
    return Centred([&](Interval at, EnclosureOrder o) { return EncloseFormula(expr, at, o); }, x, order);
}

Enclosure EncloseDifference(const CompiledExpression& f, const CompiledExpression& g, Interval x,
                            EnclosureOrder order) {
    // Subtracting inside the callback lets the slopes cancel before they meet the offset:
    // 1000001*X-1 against 1000000*X over [0, 2] has slope about 1 and value 0 at m = 1, so about
    // [-1, 1] instead of two million either way.
    return Centred(
        [&](Interval at, EnclosureOrder o) {
            return EnclosureDifference(EncloseFormula(f, at, o), EncloseFormula(g, at, o));
        },
        x, order);
}

ConstantBounds FoldOperator(TokenKind op, const ConstantBounds& a, const ConstantBounds& b) {
    Context ctx;
    // Constant carries bounds but no flags, so the operands' doubts are seeded here. 1 / 0 divides
    // by [0, 0], comes out empty and is returned as maybe_undefined.
    ctx.flags.maybe_undefined = a.maybe_undefined || b.maybe_undefined;
    const Jet<0> r = ctx.Checked(Operate(op, Constant<0>(BoundsOf(a)), Constant<0>(BoundsOf(b)), ctx));
    return FromJet(r, ctx);
}

ConstantBounds FoldFunction(FunctionCode function, const ConstantBounds& a) {
    Context ctx;
    ctx.flags.maybe_undefined = a.maybe_undefined;
    const Jet<0> r = ctx.Checked(Apply(function, Constant<0>(BoundsOf(a)), ctx));
    return FromJet(r, ctx);
}

}  // namespace velunis
