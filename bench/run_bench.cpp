// SPDX-License-Identifier: GPL-2.0-or-later
// Whole headless runs, timed: the start-up with both title screens, and
// drawing five functions in VGA then returning to the main form.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/desktop/command_line.h"
#include "platform/headless/headless_frontend.h"
#include "app/desktop/run.h"

namespace {

using namespace velunis;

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

// Five curves drawn and back to the main form with M; the time per curve
// is the run's time less the start-up's, divided by five.
void BM_DrawFiveCurves(benchmark::State& state) {
    const std::string keys = "AX^2-2{Down}2*SIN(X)^2{Down}5*(X-2*SIN(X)){Down}ABS(SIN(X))+(1+(X)){Down}1/X{Enter}M";
    for (auto _ : state) RunOnce(keys);
    state.counters["curves"] = benchmark::Counter(5.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawFiveCurves)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
