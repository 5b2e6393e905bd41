// SPDX-License-Identifier: GPL-2.0-or-later
#include "numeric/fresh_function.h"

#include <algorithm>
#include <cmath>

#include "expr/bounded_evaluation.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "platform/checked_math.h"

namespace velunis {

namespace {

// A bound stays a float: beyond this it says only "huge".
constexpr double kLargestBound = 1e38;
// CalcStatus before an evaluation; EvaluateExpression changes it on a fault.
constexpr float kEvaluating = 10;

// One formula by the program's own evaluation.
bool ProgramValue(const CompiledExpression& expr, float x, float& y) {
    float status = kEvaluating;
    float value = 0;
    EvaluateExpression(expr, x, value, status);
    // A value counts only when the status is untouched and the number is finite; otherwise y keeps
    // what the caller had in it.
    if (status != kEvaluating || !std::isfinite(value)) return false;
    y = value;
    return true;
}

}  // namespace

// A formula that fails to compile is not reported here: compiled_ stays false, and from then on At
// and ValueAt find no value, the forms are nullopt and the enclosures say nothing.
FreshFunction::FreshFunction(const std::string& f, const std::string& g, float offset)
    : has_g_(!g.empty()), offset_(offset) {
    float status = 0;
    std::string scratch = f;
    CompileExpression(f_, scratch, status);
    compiled_ = status == 0;
    if (has_g_) {
        scratch = g;
        CompileExpression(g_, scratch, status);
        // One failed formula of the two is enough to make the whole difference unusable.
        compiled_ = compiled_ && status == 0;
    }
}

Evaluated FreshFunction::At(float x) const {
    Evaluated out;
    if (!compiled_) return out;
    if (mirrored_) x = -x;
    BoundedValue f;
    if (!EvaluateBounded(f_, x, f)) return out;
    BoundedValue g;
    if (has_g_ && !EvaluateBounded(g_, x, g)) return out;
    float y = f.v;
    if (has_g_ && !TrySub(y, g.v, y)) return out;
    if (offset_ != 0 && !TrySub(y, offset_, y)) return out;
    out.defined = true;
    out.y = y;
    // Both formulas' bounds add up, since their errors may point opposite ways in a difference.
    // The sum is taken in double and capped before the cast, so a huge bound stays a finite float.
    const double e = f.e + g.e + 2 * StoredRounding(y) + StoredRounding(offset_);
    out.error = static_cast<float>(std::min(e, kLargestBound));
    return out;
}

// The result is built in a local and stored last, so y is unchanged on every false return.
bool FreshFunction::ValueAt(float x, float& y) const {
    if (!compiled_ || !std::isfinite(x)) return false;
    if (mirrored_) x = -x;
    float value = 0;
    if (!ProgramValue(f_, x, value)) return false;
    if (has_g_) {
        float other = 0;
        if (!ProgramValue(g_, x, other) || !TrySub(value, other, value)) return false;
    }
    if (offset_ != 0 && !TrySub(value, offset_, value)) return false;
    y = value;
    return true;
}

namespace {

// An enclosure that says nothing: a formula that did not compile.
Enclosure Unknown() {
    Enclosure e;
    e.value = Interval::Whole();
    e.flags = {true, true, true, true, true};
    return e;
}

Enclosure LessOffset(Enclosure e, float offset) {
    // A constant moves the values only, so the derivatives stay as they are; an empty enclosure
    // has nothing to move.
    if (offset != 0 && !e.value.IsEmpty()) e.value = e.value - Interval::Point(offset);
    return e;
}

// h(-x) over X from h over -X: the slope changes sign, the second
// derivative does not (negation is exact, so nothing widens).
Enclosure MirroredBack(Enclosure e) {
    e.first = -e.first;
    return e;
}

}  // namespace

// For a mirrored function, x = [1, 2] is enclosed over [-2, -1], and a slope of [2, 3] found there
// is handed back as [-3, -2].
Enclosure FreshFunction::Enclose(Interval x, EnclosureOrder order) const {
    if (!compiled_) return Unknown();
    if (mirrored_) x = -x;
    const Enclosure e =
        LessOffset(has_g_ ? EncloseDifference(f_, g_, x, order) : EncloseCentred(f_, x, order), offset_);
    return mirrored_ ? MirroredBack(e) : e;
}

Enclosure FreshFunction::EncloseRaw(Interval x, EnclosureOrder order) const {
    if (!compiled_) return Unknown();
    if (mirrored_) x = -x;
    Enclosure e = EncloseFormula(f_, x, order);
    // Subtracting separate enclosures forgets that f and g share x: if both lie in [0, 1], the
    // difference is [-1, 1] even where they are equal.
    if (has_g_) e = EnclosureDifference(e, EncloseFormula(g_, x, order));
    e = LessOffset(e, offset_);
    return mirrored_ ? MirroredBack(e) : e;
}

FreshFunction FreshFunction::Mirrored() const {
    FreshFunction m = *this;
    // Toggled, not set, so mirroring twice gives h back. The copy takes the compiled formulas
    // along and compiles nothing again.
    m.mirrored_ = !mirrored_;
    return m;
}

std::optional<PowerForm> FreshFunction::FormNear(PowerForms& forms, int side) const { return Near(forms, side, false); }

std::optional<PowerForm> FreshFunction::SlopeFormNear(PowerForms& forms, int side) const {
    return Near(forms, side, true);
}

std::optional<PowerForm> FreshFunction::Near(PowerForms& forms, int side, bool slope) const {
    if (!compiled_) return std::nullopt;
    const auto of = [&](const CompiledExpression& e) {
        return slope ? forms.SlopeOf(e, side, mirrored_) : forms.Of(e, side, mirrored_);
    };
    std::optional<PowerForm> h = of(f_);
    if (h && has_g_) {
        const std::optional<PowerForm> g = of(g_);
        // One formula without a form leaves the difference without one.
        h = g ? forms.Difference(*h, *g) : std::nullopt;
    }
    // The offset moves h, not its slope.
    if (h && !slope && offset_ != 0) h = forms.Difference(*h, PowerForm{Interval::Point(offset_)});
    return h;
}

namespace {

int StepsOf(const CompiledExpression& expr) {
    if (expr.program.kind != ProgramKind::Steps) return 1;
    int n = 0;
    while (n < kMaxProgramSteps && expr.program.steps[static_cast<size_t>(n)].code != StepCode::End) ++n;
    // The end marker counts as a step: three steps before it give 4. The result is at least 1,
    // even for an empty program.
    return n + 1;
}

}  // namespace

int FreshFunction::ProgramSteps() const { return StepsOf(f_) + (has_g_ ? StepsOf(g_) : 0); }

// The bound is doubled and inclusive: with an error of 0.001, a y of 0.002 still passes as zero
// and 0.003 does not. An undefined value is never zero.
bool ZeroAtPrecision(const Evaluated& e) { return e.defined && std::fabs(e.y) <= 2 * e.error; }

}  // namespace velunis
