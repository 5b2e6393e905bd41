// SPDX-License-Identifier: GPL-2.0-or-later
// Whole headless runs, timed: the start-up with both title screens, drawing
// one and five functions in VGA then returning to the main form, the
// derivative graph (option F) of one of them and the roots of SIN(X). At the
// end the time a curve adds (typing it, compiling it, its 601 columns) is
// printed against a lower bound for the same four curves it is the
// difference of: their 601 evaluations and the segments joining them
// written into the screen; then the graph's own cost (graphics mode, axes,
// the form drawn again), the F study and the roots study.
//
// With valgrind on the PATH the same figures follow in instructions:
// callgrind counts each scenario run once by this program (run again with
// --scenario NAME, counting only inside the second of two runs of it), and
// the whole program drawing one curve headless, velunis-headless and
// velunis, against /bin/true, in instructions and in wall time.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "app/desktop/job_pdfs.h"
#include "app/desktop/run.h"
#include "median_collector.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "platform/headless/headless_frontend.h"
#include "plot/curve_drawing.h"

namespace {

using namespace velunis;

const char* const kCurves[] = {"X^2-2", "2*SIN(X)^2", "5*(X-2*SIN(X))", "ABS(SIN(X))+(1+(X))", "1/X"};

int64_t RunOnce(const std::string& keys, const std::vector<std::string>& args = {}) {
    const RunOptions options = ParseCommandLine(args);
    HeadlessFrontend frontend(ParseKeyScript(keys));
    Platform platform(frontend, PlatformOptionsOf(options));
    Velunis v(platform);
    std::string error;
    if (!RunOn(v, options, JobPdfsOf, error)) std::fprintf(stderr, "run_bench: %s\n", error.c_str());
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

// The roots of SIN(X) on the default axes, each of the five confirmed with
// C, and the same drawing without them.
const char* const kRootsKeys = "ASIN(X){Enter}O3CCCCC";
const char* const kSineKeys = "ASIN(X){Enter}";

void BM_Roots(benchmark::State& state) {
    for (auto _ : state) RunOnce(kRootsKeys);
}
BENCHMARK(BM_Roots)->Unit(benchmark::kMillisecond);

void BM_DrawSine(benchmark::State& state) {
    for (auto _ : state) RunOnce(kSineKeys);
}
BENCHMARK(BM_DrawSine)->Unit(benchmark::kMillisecond);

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

// What any drawing of the curves from..to of kCurves must do: evaluate each
// at the 601 columns and write the segments joining them into a VGA screen,
// the same segments as the program's (rows of 40 virtual units a unit, 1.2
// pixels a virtual row, cut at the edges of the plot band).
struct LowerBound {
    LowerBound(size_t from, size_t to) {
        for (size_t i = from; i <= to; ++i) {
            std::string text = kCurves[i];
            float status = 0.0f;
            CompileExpression(compiled.emplace_back(), text, status);
        }
        AdapterSetMode(screen, kModeVga);
    }
    void Draw() {
        for (const CompiledExpression& expr : compiled) {
            bool last_drawn = false;
            float last_row = 0.0f;
            for (int column = 20; column <= 620; ++column) {
                float y = 0.0f;
                float status = 10.0f;
                EvaluateExpression(expr, static_cast<float>(column - 320) / 40.0f, y, status);
                const float row = 200.0f - y * 40.0f;
                if (status == 10.0f && last_drawn) {
                    const ClippedSegment seg = ClipSegment(last_row, row);
                    if (seg.drawn) {
                        AdapterLine(screen, column - 1, static_cast<int>(std::lrint(seg.from_row * 1.2f)), column,
                                    static_cast<int>(std::lrint(seg.to_row * 1.2f)), 9);
                    }
                }
                last_drawn = status == 10.0f;
                last_row = row;
            }
        }
        benchmark::DoNotOptimize(screen.pixels.data());
    }
    std::vector<CompiledExpression> compiled;
    Adapter screen;
};

// The four curves "a curve more" is the difference of.
void BM_LowerBoundLastFourCurves(benchmark::State& state) {
    LowerBound bound(1, 4);
    for (auto _ : state) bound.Draw();
}
BENCHMARK(BM_LowerBoundLastFourCurves)->Unit(benchmark::kMillisecond);

// The curve of the F study.
void BM_LowerBoundFirstCurve(benchmark::State& state) {
    LowerBound bound(0, 0);
    for (auto _ : state) bound.Draw();
}
BENCHMARK(BM_LowerBoundFirstCurve)->Unit(benchmark::kMillisecond);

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

// The scenarios counted in instructions, each run once.
std::map<std::string, std::function<void()>> Scenarios() {
    std::string five = "A";
    for (const char* curve : kCurves) five += std::string(curve) + (curve == kCurves[4] ? "{Enter}M" : "{Down}");
    return {
        {"start_up", [] { RunOnce("A"); }},
        {"five_curves", [five] { RunOnce(five); }},
        {"one_curve", [] { RunOnce("AX^2-2{Enter}"); }},
        {"one_curve_and_back", [] { RunOnce("AX^2-2{Enter}M"); }},
        {"derivative_graph", [] { RunOnce("AX^2-2{Enter}OF"); }},
        {"roots", [] { RunOnce(kRootsKeys); }},
        {"sine", [] { RunOnce(kSineKeys); }},
        {"bound_last_four",
         [] {
             static LowerBound bound(1, 4);
             bound.Draw();
         }},
        {"bound_first",
         [] {
             static LowerBound bound(0, 0);
             bound.Draw();
         }},
    };
}

}  // namespace

namespace velunis::bench {
// What callgrind counts (--toggle-collect): kept out of line, with a name.
__attribute__((noinline)) void MeasuredScenario(const std::function<void()>& run) { run(); }
}  // namespace velunis::bench

namespace {

using velunis::MedianCollector;

// The instructions callgrind counts for `command` (inside `toggle` only, when
// given), or -1.
double Instructions(const std::vector<std::string>& command, const std::string& toggle = "") {
    std::string line = "valgrind --tool=callgrind --callgrind-out-file=/dev/null";
    if (!toggle.empty()) line += " '--toggle-collect=" + toggle + "'";
    for (const std::string& word : command) line += " '" + word + "'";
    line += " 2>&1 >/dev/null";
    std::fflush(stdout);
    FILE* out = popen(line.c_str(), "r");
    if (out == nullptr) return -1;
    char text[512];
    double collected = -1;
    while (std::fgets(text, sizeof text, out) != nullptr) {
        const char* at = std::strstr(text, "Collected : ");
        if (at != nullptr) collected = std::strtod(at + 12, nullptr);
    }
    pclose(out);
    return collected;
}

// Milliseconds of wall time of one run of `argv`, its output thrown away.
double WallMs(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout);  // not written again by the child
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

void PrintInstructions(const char* self) {
    if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
        std::printf("\n(valgrind is not on the PATH: no instruction counts)\n");
        return;
    }
    std::map<std::string, double> n;
    for (const auto& [name, run] : Scenarios()) {
        n[name] = Instructions({self, "--scenario", name}, "velunis::bench::MeasuredScenario*");
    }
    const double per_curve = (n["five_curves"] - n["one_curve_and_back"]) / 4.0;
    const double bound = n["bound_last_four"] / 4.0;
    std::printf("\n%-24s %12s %12s %8s\n", "instructions", "M", "bound M", "ratio");
    std::printf("%-24s %12.3f %12.3f %8.2f\n", "a curve more", per_curve / 1e6, bound / 1e6, per_curve / bound);
    std::printf("%-24s %12.3f\n", "the graph without curves",
                (n["one_curve_and_back"] - n["start_up"] - per_curve) / 1e6);
    std::printf("%-24s %12.3f %12.3f %8.2f\n", "derivative graph (F)", (n["derivative_graph"] - n["one_curve"]) / 1e6,
                n["bound_first"] / 1e6, (n["derivative_graph"] - n["one_curve"]) / n["bound_first"]);
    std::printf("%-24s %12.3f\n", "roots of SIN(X), five", (n["roots"] - n["sine"]) / 1e6);

    // The whole program drawing one curve, as every test and scripted run
    // starts it, against the smallest program there is.
    std::string keys_path = (std::filesystem::temp_directory_path() / "run_bench_keys_XXXXXX").string();
    char* keys = keys_path.data();
    const int fd = mkstemp(keys);
    if (fd < 0) return;
    const char script[] = "AX^2-2{Enter}";
    if (write(fd, script, sizeof script - 1) < 0) return;
    close(fd);
    const std::vector<std::string> headless = {VELUNIS_HEADLESS_PROGRAM, "--headless", "--keys", keys};
    const std::vector<std::string> program = {VELUNIS_PROGRAM, "--headless", "--keys", keys};
    const std::vector<std::string> nothing = {"/bin/true"};
    const double headless_n = Instructions(headless);
    const double program_n = Instructions(program);
    const double nothing_n = Instructions(nothing);
    std::vector<double> headless_ms, program_ms, nothing_ms;
    for (int i = 0; i < 41; ++i) {
        headless_ms.push_back(WallMs(headless));
        program_ms.push_back(WallMs(program));
        nothing_ms.push_back(WallMs(nothing));
    }
    unlink(keys);
    const double h = Median(headless_ms);
    const double p = Median(program_ms);
    const double t = Median(nothing_ms);
    std::printf("\n%-24s %17s %12s %12s %8s %8s\n", "a headless run, one curve", "velunis-headless", "velunis",
                "/bin/true", "ratio", "ratio");
    std::printf("%-24s %17.3f %12.3f %12.3f %8.2f %8.2f\n", "instructions (M)", headless_n / 1e6, program_n / 1e6,
                nothing_n / 1e6, headless_n / nothing_n, program_n / nothing_n);
    std::printf("%-24s %17.3f %12.3f %12.3f %8.2f %8.2f\n", "wall ms (median of 41)", h, p, t, h / t, p / t);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--scenario") == 0) {
        const auto scenarios = Scenarios();
        const auto found = scenarios.find(argv[2]);
        if (found == scenarios.end()) return 2;
        // Once first, uncounted, as the timed loops run it many times: the
        // count leaves out what happens once in a process (the tables made
        // at their first use, the bound's compiled formulas and cleared
        // screen), which would otherwise weigh on the bound most.
        found->second();
        velunis::bench::MeasuredScenario(found->second);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    const double start_up = collector.Time("BM_StartUp");
    const double one_and_back = collector.Time("BM_DrawOneCurveAndBack");
    const double per_curve = (collector.Time("BM_DrawFiveCurves") - one_and_back) / 4.0;
    const double graph = one_and_back - start_up - per_curve;
    const double derivative = collector.Time("BM_DerivativeGraph") - collector.Time("BM_DrawOneCurve");
    const double bound = collector.Time("BM_LowerBoundLastFourCurves") / 4.0;
    const double first_bound = collector.Time("BM_LowerBoundFirstCurve");
    std::printf("\n%-24s %10s %12s %8s\n", "", "ms", "bound ms", "ratio");
    std::printf("%-24s %10.3f %12.3f %8.2f\n", "a curve more", per_curve, bound, per_curve / bound);
    std::printf("%-24s %10.3f\n", "the graph without curves", graph);
    std::printf("%-24s %10.3f %12.3f %8.2f\n", "derivative graph (F)", derivative, first_bound,
                derivative / first_bound);
    std::printf("%-24s %10.3f\n", "roots of SIN(X), five", collector.Time("BM_Roots") - collector.Time("BM_DrawSine"));
    PrintInstructions(argv[0]);
    const double sine = collector.Time("BM_DrawSine");
    std::printf("%-24s %10.3f\n", "integral -3..3", collector.Time("BM_Integral") - sine);
    std::printf("%-24s %10.3f\n", "arc length -3..3", collector.Time("BM_ArcLength") - sine);
    std::printf("%-24s %10.3f\n", "area 0..3", collector.Time("BM_AreaBetween") - collector.Time("BM_DrawTwoCurves"));
    std::printf("%-24s %10.3f\n", "integral at the cap",
                collector.Time("BM_IntegralAtTheCap") - collector.Time("BM_DrawFastSineCurve"));
    return 0;
}
