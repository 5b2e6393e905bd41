// SPDX-License-Identifier: GPL-2.0-or-later
// Whole headless runs, timed: the start-up with both title screens, drawing
// one and five functions in VGA then returning to the main form, and the
// derivative graph (option F) of one of them. At the end the time a curve
// adds (typing it, compiling it, its 601 columns), the graph's own cost
// (graphics mode, axes, the form drawn again) and the F study are printed
// against a lower bound: the 601 evaluations of a curve and the segments
// joining them written into the screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "app/desktop/run.h"
#include "median_collector.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "platform/headless/headless_frontend.h"

namespace {

using namespace velunis;

const char* const kCurves[] = {"X^2-2", "2*SIN(X)^2", "5*(X-2*SIN(X))", "ABS(SIN(X))+(1+(X))", "1/X"};

int64_t RunOnce(const std::string& keys, const std::vector<std::string>& args = {}) {
    const RunOptions options = ParseCommandLine(args);
    HeadlessFrontend frontend(ParseKeyScript(keys));
    Platform platform(frontend, PlatformOptionsOf(options));
    Velunis v(platform);
    std::string error;
    if (!RunOn(v, options, error)) std::fprintf(stderr, "run_bench: %s\n", error.c_str());
    return frontend.NowMs();
}

void BM_StartUp(benchmark::State& state) {
    int64_t virtual_ms = 0;
    for (auto _ : state) virtual_ms = RunOnce("A");
    state.counters["virtual_s"] = static_cast<double>(virtual_ms) / 1000.0;
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// Five curves drawn and back to the main form with M.
void BM_DrawFiveCurves(benchmark::State& state) {
    std::string keys = "A";
    for (const char* curve : kCurves) keys += std::string(curve) + (curve == kCurves[4] ? "{Enter}M" : "{Down}");
    for (auto _ : state) RunOnce(keys);
}
BENCHMARK(BM_DrawFiveCurves)->Unit(benchmark::kMillisecond);

void BM_DrawOneCurve(benchmark::State& state) {
    for (auto _ : state) RunOnce("AX^2-2{Enter}");
}
BENCHMARK(BM_DrawOneCurve)->Unit(benchmark::kMillisecond);

void BM_DrawOneCurveAndBack(benchmark::State& state) {
    for (auto _ : state) RunOnce("AX^2-2{Enter}M");
}
BENCHMARK(BM_DrawOneCurveAndBack)->Unit(benchmark::kMillisecond);

// The same curve, then its derivative graph swept to the end.
void BM_DerivativeGraph(benchmark::State& state) {
    for (auto _ : state) RunOnce("AX^2-2{Enter}OF");
}
BENCHMARK(BM_DerivativeGraph)->Unit(benchmark::kMillisecond);

// The studies that settle their results on the function, on the default
// axes, answering C at every result: each minus BM_DrawOneCurveOf is what
// the study costs.
struct StudyCase {
    const char* name;
    const char* keys;
};
const StudyCase kStudies[] = {
    {"draw_tan", "ATAN(X){Enter}"},
    {"roots_tan", "ATAN(X){Enter}O3"},
    {"breaks_tan", "ATAN(X){Enter}O4"},
    {"maxima_tan", "ATAN(X){Enter}O5"},
    {"inflections_tan", "ATAN(X){Enter}O7"},
    {"draw_wave", "ASIN(50*X){Enter}"},
    {"roots_wave", "ASIN(50*X){Enter}O3"},
    {"maxima_wave", "ASIN(50*X){Enter}O5"},
    {"inflections_wave", "ASIN(50*X){Enter}O7"},
    {"draw_two", "AX^3-3*X{Down}SIN(X){Enter}"},
    {"meetings_two", "AX^3-3*X{Down}SIN(X){Enter}T"},
};

void BM_Study(benchmark::State& state) {
    const StudyCase& c = kStudies[state.range(0)];
    const std::string keys = std::string(c.keys) + std::string(400, 'C');
    for (auto _ : state) RunOnce(keys);
    state.SetLabel(c.name);
}
BENCHMARK(BM_Study)->DenseRange(0, static_cast<int>(std::size(kStudies)) - 1)->Unit(benchmark::kMillisecond);

// The measures on the default axes, each after drawing its curves: the
// study's time is the difference from the drawing alone.
void BM_Integral(benchmark::State& state) {
    for (auto _ : state) RunOnce("ASIN(X){Enter}O9-3{Enter}3{Enter}");
}
BENCHMARK(BM_Integral)->Unit(benchmark::kMillisecond);

void BM_ArcLength(benchmark::State& state) {
    for (auto _ : state) RunOnce("ASIN(X){Enter}OA-3{Enter}3{Enter}");
}
BENCHMARK(BM_ArcLength)->Unit(benchmark::kMillisecond);

void BM_DrawSineCurve(benchmark::State& state) {
    for (auto _ : state) RunOnce("ASIN(X){Enter}");
}
BENCHMARK(BM_DrawSineCurve)->Unit(benchmark::kMillisecond);

void BM_AreaBetween(benchmark::State& state) {
    for (auto _ : state) RunOnce("ASIN(X){Down}COS(X){Enter}R0{Enter}3{Enter}");
}
BENCHMARK(BM_AreaBetween)->Unit(benchmark::kMillisecond);

void BM_DrawTwoCurves(benchmark::State& state) {
    for (auto _ : state) RunOnce("ASIN(X){Down}COS(X){Enter}");
}
BENCHMARK(BM_DrawTwoCurves)->Unit(benchmark::kMillisecond);

// An integral that the evaluations cannot make tight: the cap's time.
void BM_IntegralAtTheCap(benchmark::State& state) {
    for (auto _ : state) RunOnce("ASIN(100000*X){Enter}O90{Enter}1{Enter}");
}
BENCHMARK(BM_IntegralAtTheCap)->Unit(benchmark::kMillisecond);

void BM_DrawFastSineCurve(benchmark::State& state) {
    for (auto _ : state) RunOnce("ASIN(100000*X){Enter}");
}
BENCHMARK(BM_DrawFastSineCurve)->Unit(benchmark::kMillisecond);

// What any drawing of the five curves must do: evaluate each at the 601
// columns and write the joining segments into a VGA screen.
void BM_LowerBoundFiveCurves(benchmark::State& state) {
    std::vector<CompiledExpression> compiled(std::size(kCurves));
    for (size_t i = 0; i < compiled.size(); ++i) {
        std::string text = kCurves[i];
        float status = 0.0f;
        CompileExpression(compiled[i], text, status);
    }
    Adapter screen;
    AdapterSetMode(screen, kModeVga);
    for (auto _ : state) {
        for (const CompiledExpression& expr : compiled) {
            int last_y = -1;
            for (int column = 20; column <= 620; ++column) {
                float y = 0.0f;
                float status = 10.0f;
                EvaluateExpression(expr, static_cast<float>(column - 320) / 40.0f, y, status);
                const int py = status == 10.0f && std::fabs(y) < 1e4f ? 240 - static_cast<int>(y * 40.0f) : -1;
                if (py >= 0 && last_y >= 0) AdapterLine(screen, column - 1, last_y, column, py, 9);
                last_y = py;
            }
        }
        benchmark::DoNotOptimize(screen.pixels.data());
    }
}
BENCHMARK(BM_LowerBoundFiveCurves)->Unit(benchmark::kMillisecond);

// A key script of 14 MB on one line, every key in braces, checked and then
// taken key by key: the time grows with the size, not with its square.
void BM_KeyScriptOneLongLine(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < (14 << 20) / 7; ++i) text += "{Enter}";
    for (auto _ : state) {
        KeyScript script(text);
        while (script.Left() > 0) script.Take();
        benchmark::DoNotOptimize(script.Taken());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_KeyScriptOneLongLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    velunis::MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    const double start_up = collector.Time("BM_StartUp");
    const double one_and_back = collector.Time("BM_DrawOneCurveAndBack");
    const double per_curve = (collector.Time("BM_DrawFiveCurves") - one_and_back) / 4.0;
    const double graph = one_and_back - start_up - per_curve;
    const double derivative = collector.Time("BM_DerivativeGraph") - collector.Time("BM_DrawOneCurve");
    const double bound = collector.Time("BM_LowerBoundFiveCurves") / 5.0;
    std::printf("\n%-24s %10s %12s %8s\n", "", "ms", "bound ms", "ratio");
    std::printf("%-24s %10.3f %12.3f %8.2f\n", "a curve more", per_curve, bound, per_curve / bound);
    std::printf("%-24s %10.3f\n", "the graph without curves", graph);
    std::printf("%-24s %10.3f %12.3f %8.2f\n", "derivative graph (F)", derivative, bound, derivative / bound);
    const double sine = collector.Time("BM_DrawSineCurve");
    std::printf("%-24s %10.3f\n", "integral -3..3", collector.Time("BM_Integral") - sine);
    std::printf("%-24s %10.3f\n", "arc length -3..3", collector.Time("BM_ArcLength") - sine);
    std::printf("%-24s %10.3f\n", "area 0..3", collector.Time("BM_AreaBetween") - collector.Time("BM_DrawTwoCurves"));
    std::printf("%-24s %10.3f\n", "integral at the cap",
                collector.Time("BM_IntegralAtTheCap") - collector.Time("BM_DrawFastSineCurve"));
    return 0;
}
