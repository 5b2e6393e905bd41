// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the formula language: any text the user can type
// compiles to a status of the table (or compiles), and any x evaluates to a
// finite value or to "undefined", the same through the recorded program as
// through the step-by-step reduction; the interval evaluation of the same
// program keeps its enclosures meeting, and so do its power forms beside x
// with the enclosures at points there. Built and run by bench/fuzz.sh.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/interval_evaluation.h"
#include "expr/power_form.h"
#include "expr/token_tag.h"

namespace {

using velunis::CompiledExpression;

constexpr size_t kLongestText = 67;  // the calculator's field

void Require(bool condition) {
    if (!condition) std::abort();
}

bool SameTokens(const CompiledExpression& a, const CompiledExpression& b) {
    if (a.TokenCount != b.TokenCount || a.MaxDepth != b.MaxDepth) return false;
    for (size_t k = 0; k < a.tokens.size(); ++k) {
        const auto& s = a.tokens[k];
        const auto& t = b.tokens[k];
        if (s.kind != t.kind || s.function != t.function ||
            std::bit_cast<uint32_t>(s.value) != std::bit_cast<uint32_t>(t.value))
            return false;
    }
    return true;
}

void CheckEvaluation(const CompiledExpression& expr, float x) {
    float fast_y = 0.0f;
    float fast_status = 10.0f;
    velunis::EvaluateExpression(expr, x, fast_y, fast_status);
    float plain_y = 0.0f;
    float plain_status = 10.0f;
    velunis::EvaluateByReduction(expr, x, plain_y, plain_status);
    Require(fast_status == 10.0f || fast_status == 11.0f);
    Require(fast_status == plain_status);
    if (fast_status == 10.0f) {
        Require(std::isfinite(fast_y));
        Require(std::bit_cast<uint32_t>(fast_y) == std::bit_cast<uint32_t>(plain_y));
    }
}

// The interval evaluation runs the same program over x, a point and an
// interval around it: its endpoints are numbers or infinities, never NaN,
// and where the formula has a value at x both enclosures hold it, so they
// meet.
void CheckEnclosure(const CompiledExpression& expr, float x) {
    const double d = x;
    const double width = std::max(1e-3, std::fabs(d) * 1e-3);
    const velunis::Enclosure point =
        velunis::EncloseFormula(expr, velunis::Interval::Point(d), velunis::EnclosureOrder::Second);
    const velunis::Enclosure around =
        velunis::EncloseFormula(expr, {d - width, d + width}, velunis::EnclosureOrder::Second);
    for (const velunis::Enclosure* e : {&point, &around}) {
        for (const velunis::Interval& i : {e->value, e->first, e->second})
            Require(!std::isnan(i.lo) && !std::isnan(i.hi));
    }
    if (point.CertainlyDefined()) Require(!velunis::Intersect(point.value, around.value).IsEmpty());
}

// The power forms about x, as an exact point and as a point known only to
// lie in a few doubles around it: at each double of that piece on a side,
// the enclosure there (which holds the value) meets what the form allows.
void CheckForms(const CompiledExpression& expr, float x) {
    const double d = x;
    double lo = d, hi = d;
    for (int i = 0; i < 3; ++i) {
        lo = std::nextafter(lo, -INFINITY);
        hi = std::nextafter(hi, INFINITY);
    }
    for (const bool exact : {true, false}) {
        velunis::PowerForms forms(lo, hi, exact ? std::optional<double>(d) : std::nullopt);
        for (const int side : {1, -1}) {
            const std::optional<velunis::PowerForm> f = forms.Of(expr, side);
            if (!f) continue;
            Require(!std::isnan(f->e) && !std::isnan(f->a.lo) && !std::isnan(f->c.hi));
            if (!exact) continue;  // the point itself is then unknown
            for (double at = std::nextafter(d, side * INFINITY); at >= lo && at <= hi;
                 at = std::nextafter(at, side * INFINITY)) {
                const velunis::Enclosure e = velunis::EncloseFormula(expr, velunis::Interval::Point(at));
                if (!e.CertainlyDefined() || !e.value.IsBounded()) continue;
                const double t = std::fabs(at - d);
                const double p = std::pow(t, f->e);
                const double slack =
                    1e-9 * (std::fabs(f->a.lo) + std::fabs(f->a.hi) + p * (std::fabs(f->c.lo) + std::fabs(f->c.hi))) +
                    1e-300;
                const velunis::Interval allowed{f->a.lo + p * f->c.lo - slack, f->a.hi + p * f->c.hi + slack};
                Require(!velunis::Intersect(allowed, e.value).IsEmpty());
            }
        }
    }
}

}  // namespace

// Input: four bytes of x, then the typed text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(float)) return 0;
    float x;
    std::memcpy(&x, data, sizeof x);
    const size_t length = std::min(size - sizeof x, kLongestText);
    std::string text(reinterpret_cast<const char*>(data + sizeof x), length);

    CompiledExpression expr;
    std::string previous = "2*SIN(X)^2";
    float status = -1.0f;
    velunis::CompileExpression(expr, previous, status);
    const CompiledExpression before = expr;

    velunis::CompileExpression(expr, text, status);
    const bool in_table =
        status == 0 || status == 1 || status == 2 || status == 3 || status == 4 || status == 5 || status == 7;
    Require(in_table);
    if (status == 7) Require(SameTokens(expr, before));
    if (status != 0) return 0;

    Require(expr.TokenCount >= 2 && expr.TokenCount <= velunis::kMaxTokens);
    Require(velunis::TokenTag(expr, 1) == "(" && velunis::TokenTag(expr, expr.TokenCount) == ")");
    for (float at : {x, 0.0f, 1.0f, -1.0f, 0.5f, -8.0f, 1e30f}) CheckEvaluation(expr, at);
    if (std::isfinite(x)) CheckEnclosure(expr, x);
    if (std::isfinite(x)) CheckForms(expr, x);
    return 0;
}
