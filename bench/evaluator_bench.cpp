// SPDX-License-Identifier: GPL-2.0-or-later
// One evaluation of a compiled formula at a varying x, as the plot does per
// column: our evaluator (the recorded program), the step-by-step reduction
// it was recorded from, muparser with the same formula, and the formula
// written by hand in float, once plainly and once with the program's own
// semantics (every operation's result checked finite, the functions of the
// double and stored as floats, a logarithm's domain checked). Prints the
// ratios of ours to muparser and to the checked hand-written code at the
// end, from the medians of runs interleaved at random.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "median_collector.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"

#ifdef VELUNIS_HAS_MUPARSER
#include <muParser.h>
#endif

namespace {

using velunis::CompiledExpression;

using HandWritten = float (*)(float);
using CheckedByHand = bool (*)(float, float&);

// Times every formula of one table through each contender on the same 601 plot x values, then
// prints the medians side by side. A row holds one formula as text for our compiler, as text for
// muparser, and as two hand-written functions. main registers a benchmark per contender and row
// under a name made by Name, runs them all, and looks the times up again by the same names, so
// registration and report must agree on them. The report also evaluates ours and muparser at 0.7,
// so a mistyped row shows as two different values.
struct Formula {
    const char* ours;
    const char* muparser;
    HandWritten by_hand;
    CheckedByHand checked;
};

// The checked hand-written code's pieces: an operation whose result is not
// finite makes the formula undefined, as in the program.
bool Fin(float v, float& out) {
    // The value is stored even when it is not finite; callers chain the calls with && so that no
    // later step reads it.
    out = v;
    return std::isfinite(v);
}
// No finite check is needed here: the sine of a finite argument stays within -1 to 1.
float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
// The check comes after narrowing, because a result can fit a double and not a float: exp(100) is
// about 2.7e43, past the float limit near 3.4e38.
bool Exp(float x, float& out) { return Fin(static_cast<float>(std::exp(static_cast<double>(x))), out); }
bool Ln(float x, float& out) {
    // Zero and negative x leave before out is written. For a positive finite float the logarithm
    // is finite, so it needs no check afterwards.
    if (x <= 0.0f) return false;
    out = static_cast<float>(std::log(static_cast<double>(x)));
    return true;
}

// A row's position gives its benchmark number. The muparser texts write functions in lower case
// and bracket the power in -(X^2), so the sign is applied after squaring whatever precedence the
// parser gives it.
const Formula kFormulas[] = {
    {"X^2-2", "X^2-2", [](float x) { return x * x - 2.0f; },
     [](float x, float& y) {
         float s;
         // The && also fixes the order: s is filled by the first check before the second reads it.
         return Fin(x * x, s) && Fin(s - 2.0f, y);
     }},
    {"2*SIN(X)^2", "2*sin(X)^2",
     [](float x) {
         const float s = std::sin(x);
         return 2.0f * (s * s);
     },
     [](float x, float& y) {
         const float s = Sin(x);
         float q;
         return Fin(s * s, q) && Fin(2.0f * q, y);
     }},
    {"5*(X-2*SIN(X))", "5*(X-2*sin(X))", [](float x) { return 5.0f * (x - 2.0f * std::sin(x)); },
     [](float x, float& y) {
         float t, u;
         return Fin(2.0f * Sin(x), t) && Fin(x - t, u) && Fin(5.0f * u, y);
     }},
    {"ABS(SIN(X))+(1+(X))", "abs(sin(X))+(1+(X))", [](float x) { return std::fabs(std::sin(x)) + (1.0f + x); },
     [](float x, float& y) {
         float t;
         return Fin(1.0f + x, t) && Fin(std::fabs(Sin(x)) + t, y);
     }},
    {"X^3-3*X^2+2*X-1", "X^3-3*X^2+2*X-1", [](float x) { return x * x * x - 3.0f * (x * x) + 2.0f * x - 1.0f; },
     [](float x, float& y) {
         const double d = x;
         float c, q, a, b, t, u;
         // The cube is multiplied out in double and narrowed once, while the plain version above
         // works in float throughout.
         return Fin(static_cast<float>(d * d * d), c) && Fin(x * x, q) && Fin(3.0f * q, a) && Fin(c - a, b) &&
                Fin(2.0f * x, t) && Fin(b + t, u) && Fin(u - 1.0f, y);
     }},
    {"EXP(-X^2/2)", "exp(-(X^2)/2)", [](float x) { return std::exp(-(x * x) / 2.0f); },
     [](float x, float& y) {
         float q, h;
         // Multiplying by 0.5 gives exactly what dividing by 2 would. At x = 2, q is 4, h is -2
         // and y is about 0.1353.
         return Fin(x * x, q) && Fin(-q * 0.5f, h) && Exp(h, y);
     }},
    {"LN(X)*X", "ln(X)*X", [](float x) { return std::log(x) * x; },
     [](float x, float& y) {
         float l;
         // For x at or below zero Ln fails and l is never read. That is 301 of the 601 columns, so
         // the time per iteration averages short and full evaluations.
         return Ln(x, l) && Fin(l * x, y);
     }},
    {"SIN(50*X)", "sin(50*X)", [](float x) { return std::sin(50.0f * x); },
     [](float x, float& y) {
         float t;
         if (!Fin(50.0f * x, t)) return false;
         y = Sin(t);
         return true;
     }},
    // The chain of 25 steps (the compiler folds the plain hand-written one).
    {"X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X", "X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X*X+X",
     [](float x) {
         float sum = x * x;
         // Starts at 1 because sum already holds the first of the twelve squares: x = 2 gives 48,
         // then 50 with the final x.
         for (int i = 1; i < 12; ++i) sum += x * x;
         return sum + x;
     },
     [](float x, float& y) {
         float sum;
         if (!Fin(x * x, sum)) return false;
         for (int i = 1; i < 12; ++i) {
             float q;
             // sum is both operand and destination; sum + q is computed before Fin overwrites it.
             if (!Fin(x * x, q) || !Fin(sum + q, sum)) return false;
         }
         return Fin(sum + x, y);
     }},
    {"SIN(X)+COS(X)*EXP(-X^2)+LN(ABS(X)+1)/(1+X^2)", "sin(X)+cos(X)*exp(-(X^2))+ln(abs(X)+1)/(1+X^2)",
     [](float x) {
         return std::sin(x) + std::cos(x) * std::exp(-(x * x)) + std::log(std::fabs(x) + 1.0f) / (1.0f + x * x);
     },
     [](float x, float& y) {
         float q, e, p, a, l, b, d, r;
         // q serves both the exponential and the denominator. The test of d must stand before the
         // division, as && runs left to right. At x = 0 the steps give e = 1, p = 1, a = 1, l = 0,
         // d = 1, r = 0 and y = 1.
         return Fin(x * x, q) && Exp(-q, e) && Fin(Cos(x) * e, p) && Fin(Sin(x) + p, a) &&
                Fin(std::fabs(x) + 1.0f, b) && Ln(b, l) && Fin(1.0f + q, d) && d != 0.0f && Fin(l / d, r) &&
                Fin(a + r, y);
     }},
};

// The x of the 601 plot columns with the default axes.
std::array<float, 601> PlotColumnsX() {
    std::array<float, 601> xs{};
    // Each x comes from its index and not from a running sum, so rounding does not build up: index
    // 0 gives -7.5, 300 gives 0 and 600 gives 7.5.
    for (size_t i = 0; i < xs.size(); ++i) xs[i] = -7.5f + 0.025f * static_cast<float>(i);
    return xs;
}
const std::array<float, 601> kX = PlotColumnsX();

// A status other than 0 is reported on stderr, but the expression is still returned and the run
// goes on.
CompiledExpression Compiled(const char* text) {
    CompiledExpression expr;
    std::string scratch = text;
    float status = 0.0f;
    velunis::CompileExpression(expr, scratch, status);
    if (status != 0.0f) std::fprintf(stderr, "%s does not compile (%g)\n", text, static_cast<double>(status));
    return expr;
}

// The evaluator is a template argument, so each instance names its function directly instead of
// calling through a pointer held at run time. Compiling happens before the loop and is not timed.
template <auto Evaluate>
void Ours(benchmark::State& state, const Formula& formula) {
    const CompiledExpression expr = Compiled(formula.ours);
    size_t i = 0;
    for (auto _ : state) {
        float y = 0.0f;
        // Set again for every evaluation; 10 is the value that OursAt takes to mean a defined
        // result.
        float status = 10.0f;
        Evaluate(expr, kX[i], y, status);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(status);
        // Wraps by comparison, which keeps a division for the remainder out of the timed loop.
        if (++i == kX.size()) i = 0;
    }
}

// The function is reached through the table's pointer, so its time includes that call. Both y and
// the flag are kept alive, otherwise the checks could be optimized away.
void CheckedHand(benchmark::State& state, const Formula& formula) {
    size_t i = 0;
    for (auto _ : state) {
        float y = 0.0f;
        const bool defined = formula.checked(kX[i], y);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(defined);
        if (++i == kX.size()) i = 0;
    }
}

// Has no flag for undefined points: they come out as NaN or infinity in y, at no extra cost.
void ByHand(benchmark::State& state, const Formula& formula) {
    size_t i = 0;
    for (auto _ : state) {
        float y = formula.by_hand(kX[i]);
        benchmark::DoNotOptimize(y);
        if (++i == kX.size()) i = 0;
    }
}

#ifdef VELUNIS_HAS_MUPARSER
void Muparser(benchmark::State& state, const Formula& formula) {
    double x = 0.0;
    mu::Parser parser;
    // The parser keeps the address of x, so x must outlive it, and assigning x in the loop is
    // enough to change the argument. muparser translates the text at the first Eval, so that one
    // cost falls inside the timing, spread over all iterations.
    parser.DefineVar("X", &x);
    parser.SetExpr(formula.muparser);
    size_t i = 0;
    for (auto _ : state) {
        x = kX[i];
        double y = parser.Eval();
        benchmark::DoNotOptimize(y);
        if (++i == kX.size()) i = 0;
    }
}
#endif

// The values at one x, to show that both sides compute the same formula.
float OursAt(const Formula& formula, float x) {
    const CompiledExpression expr = Compiled(formula.ours);
    float y = NAN;
    float status = 10.0f;
    velunis::EvaluateExpression(expr, x, y, status);
    // A status changed by the evaluator means undefined here, and the table then prints nan.
    return status == 10.0f ? y : NAN;
}

#ifdef VELUNIS_HAS_MUPARSER
double MuparserAt(const Formula& formula, double x) {
    mu::Parser parser;
    parser.DefineVar("X", &x);
    parser.SetExpr(formula.muparser);
    return parser.Eval();
}
#endif

// Counts from 1 to match the # column: index 0 of velunis becomes velunis/1.
std::string Name(const char* kind, size_t index) { return std::string(kind) + "/" + std::to_string(index + 1); }

}  // namespace

int main(int argc, char** argv) {
    for (size_t i = 0; i < std::size(kFormulas); ++i) {
        const Formula& f = kFormulas[i];
        benchmark::RegisterBenchmark(Name("velunis", i).c_str(), Ours<velunis::EvaluateExpression>, f)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(Name("reduction", i).c_str(), Ours<velunis::EvaluateByReduction>, f)
            ->Unit(benchmark::kNanosecond);
#ifdef VELUNIS_HAS_MUPARSER
        benchmark::RegisterBenchmark(Name("muparser", i).c_str(), Muparser, f)->Unit(benchmark::kNanosecond);
#endif
        benchmark::RegisterBenchmark(Name("by_hand", i).c_str(), ByHand, f)->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(Name("checked", i).c_str(), CheckedHand, f)->Unit(benchmark::kNanosecond);
    }
    // By default every contender runs five times in a random order, so a
    // machine whose load changes during the run slows all of them alike; the
    // table shows the medians.
    std::vector<char*> args(argv, argv + argc);
    // Named strings, because args keeps pointers into them that must stay valid through
    // Initialize.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    // Any argument on the command line leaves both defaults out, so the caller then chooses the
    // repetitions.
    if (argc == 1) {
        args.push_back(repetitions.data());
        args.push_back(interleaving.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    velunis::MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\n%-3s %10s %10s %10s %10s %10s %8s %8s %10s %10s  formula\n", "#", "velunis", "muparser",
                "checked", "by hand", "reduction", "/mu", "/checked", "f(0.7)", "mu f(0.7)");
    for (size_t i = 0; i < std::size(kFormulas); ++i) {
        // A benchmark left out by a filter has the time NaN, which carries through to its ratios.
        const double ours = collector.Time(Name("velunis", i));
        const double checked = collector.Time(Name("checked", i));
#ifdef VELUNIS_HAS_MUPARSER
        const double mu = collector.Time(Name("muparser", i));
        char mu_time[16], mu_ratio[16], mu_value[16];
        std::snprintf(mu_time, sizeof mu_time, "%8.2fns", mu);
        std::snprintf(mu_ratio, sizeof mu_ratio, "%8.2f", ours / mu);
        std::snprintf(mu_value, sizeof mu_value, "%10.6g", MuparserAt(kFormulas[i], 0.7));
#else
        // As wide as the formatted texts of the other branch, so one printf serves both builds and
        // the columns line up.
        const char* mu_time = "    absent";
        const char* mu_ratio = "       -";
        const char* mu_value = "    absent";
#endif
        // Ratios are our time over the other's: 20 ns against 10 ns prints 2.00, and below 1 ours
        // is faster.
        std::printf("%-3zu %8.2fns %s %8.2fns %8.2fns %8.2fns %s %8.2f %10.6g %s  %s\n", i + 1, ours, mu_time, checked,
                    collector.Time(Name("by_hand", i)), collector.Time(Name("reduction", i)), mu_ratio, ours / checked,
                    static_cast<double>(OursAt(kFormulas[i], 0.7f)), mu_value, kFormulas[i].ours);
    }
#ifndef VELUNIS_HAS_MUPARSER
    std::printf("muparser was absent when this was built (libmuparser-dev): its column is empty.\n");
#endif
    return 0;
}
