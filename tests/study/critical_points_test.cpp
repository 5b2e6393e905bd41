// SPDX-License-Identifier: GPL-2.0-or-later
// The scan for roots, isolated discontinuities, maxima, minima and
// inflection points over the stored samples: what it finds, what it leaves
// in the marks and result tables, what the prompt line and the graph show
// while it stops at a result, and leaving it with Esc or M.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "plot/graph_image.h"
#include "study/one_function_studies.h"
#include "study/study_helpers.h"
#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

constexpr int kMarker = 12;   // MarkerColour of the VGA profile

struct Scan {
    HeadlessRun run;
    std::string drawn_marks;   // the marks of F as the drawing left them
    bool finished = false;     // false: the scan waits at "Continua Menú"
    int stops = 0;             // results it stopped at (each one beeps)
};

// Draws `formula`, then runs the scan of `option` itself as the menu does
// (so the state it leaves can be seen before the menu resets it), with
// `answers` for its prompts. `prepare` may leave stale results first.
Scan ScanAfterDrawing(const std::string& formula, const std::string& option, const std::string& answers,
                      const std::vector<std::string>& args = {},
                      const std::function<void(Velunis&)>& prepare = nullptr) {
    Scan scan;
    scan.run = RunScript("A" + formula + "{Enter}", args);
    // The drawing has used its script up at the menu line; the keyboard
    // gets a new one with the answers for the scan's prompts.
    *scan.run.frontend = HeadlessFrontend(ParseKeyScript(answers));
    Velunis& v = *scan.run.v;
    for (int col = kFirstPlotColumn; col <= kLastPlotColumn; ++col) scan.drawn_marks += v.samples.SampleMark(7, col);
    FillStudySlots(v);
    v.study.ChosenOption = option;
    RestoreGraphImage(v);
    v.study.ListReady = 0;
    v.study.ErrorDY = 0.001f;
    v.state.AbortFlag = 0;
    if (prepare) prepare(v);
    const int beeps = v.io.Beeps();
    try {
        CriticalPointScan(v);
        scan.finished = true;
    } catch (const RunEnded&) {
    }
    scan.stops = v.io.Beeps() - beeps;
    return scan;
}

// Through the program's own menu: draw, options box, the option, more keys.
HeadlessRun ScanFromMenu(const std::string& formula, const std::string& option, const std::string& keys = "") {
    return RunScript("A" + formula + "{Enter}O" + option + keys);
}

float At(const nlohmann::json& table, int col) { return table[static_cast<size_t>(col - kFirstPlotColumn)].get<float>(); }

int Px(const HeadlessRun& run, int x, int y) { return run.platform->Screen().Pixel(x, y); }

// Screen cells a UTF-8 text takes.
int Cells(const std::string& utf8) {
    int n = 0;
    for (const char ch : utf8) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

struct Result {
    int col;
    char mark;   // 0: no letter (discontinuities)
    float x;
    float y;
};

struct ResultCase {
    const char* formula;
    const char* option;
    std::vector<Result> results;
    float error_dy;
    float error_tolerance;
};

TEST(CriticalPointScanTest, ResultsMarksAndErrorBoundOfEachOption) {
    const float pole = LIMIT_INFINITE;
    const std::vector<ResultCase> cases = {
        // A sign change is bisected on the function: the root itself, at the
        // later column of the two.
        {"X^2-2", "3", {{264, 'A', -1.4142f, 0}, {377, 'A', 1.4142f, 0}}, 0.001f, 1e-6f},
        // A sample exactly 0 is the root; the column after it reports nothing.
        {"SIN(X)", "3", {{69, 'A', -6.283f, 0}, {195, 'A', -3.142f, 0}, {320, 'A', 0, 0}, {446, 'A', 3.142f, 0}, {572, 'A', 6.283f, 0}},
         0.001f, 1e-6f},
        // The sign changes across the poles do not shrink when bisected: no roots.
        {"TAN(X)", "3", {{69, 'A', -6.283f, 0}, {195, 'A', -3.142f, 0}, {320, 'A', 0, 0}, {446, 'A', 3.142f, 0}, {572, 'A', 6.283f, 0}},
         0.001f, 1e-6f},
        // The undefined column's neighbours -40 and 40: no finite limit; the
        // undefined sample counts as 0, so no possible pole beside it.
        {"1/X", "4", {{320, 0, 0, pole}}, 0.001f, 0},
        // The limit from both sides, not the mean of the neighbours.
        {"SIN(X)/X", "4", {{320, 0, 0, 1}}, 0.001f, 0},
        // The poles between samples, at the column after each.
        {"TAN(X)", "4", {{132, 0, -4.712f, pole}, {258, 0, -1.5708f, pole}, {383, 0, 1.5708f, pole}, {509, 0, 4.712f, pole}},
         0.001f, 0},
        // The y of the x shown, not the spread of the samples around it.
        {"X^3-3*X", "5", {{280, 'X', -1, 2}}, 0.001f, 1e-6f},
        {"X^3-3*X", "6", {{360, 'I', 1, -2}}, 0.001f, 1e-6f},
        // A flat top of two equal samples: the maximum between them.
        {"-ABS(X-1/80)", "5", {{320, 'X', 0.0125f, 0}}, 0.001f, 0},
        // An inflection point at a sampled column is listed at that column.
        {"X^3", "7", {{320, 'F', 0, 0}}, 0.001f, 0},
        {"(X-1/40)^3", "7", {{321, 'F', 0.025f, 0}}, 0.001f, 0},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + " option " + c.option);
        const Scan scan = ScanAfterDrawing(c.formula, c.option, std::string(10, 'C'));
        ASSERT_TRUE(scan.finished);
        EXPECT_EQ(scan.stops, static_cast<int>(c.results.size()));
        const auto s = scan.run.State();
        EXPECT_EQ(s["ListReady"], 1);
        EXPECT_EQ(s["AbortFlag"], 0);
        EXPECT_NEAR(s["ErrorDY"].get<float>(), c.error_dy, c.error_tolerance);
        std::string marks = scan.drawn_marks;
        for (const Result& r : c.results) {
            SCOPED_TRACE(r.col);
            if (r.mark != 0) marks[static_cast<size_t>(r.col - kFirstPlotColumn)] = r.mark;
            EXPECT_FLOAT_EQ(At(s["ResultX"], r.col), r.x);
            EXPECT_FLOAT_EQ(At(s["ResultY"], r.col), r.y);
        }
        EXPECT_EQ(s["SampleMark"]["7"].get<std::string>(), marks);
        EXPECT_EQ(scan.run.TextAt(30, 1, 40), std::string(40, ' '));   // the prompt line is cleared at the end
    }
}

TEST(CriticalPointScanTest, ResetsTheVisitedColumnsOnlyAndStepsByThePlotStep) {
    // CGA1 samples every second column: the sweep visits 24, 26, ... 616,
    // clears the results an earlier study left there and keeps the rest.
    const Scan scan = ScanAfterDrawing("X^2-2", "3", "CC", {"C"}, [](Velunis& v) {
        v.study.ResultY.fill(7);
        for (char& mark : v.samples.marks[0]) mark = mark == 'N' ? 'N' : 'G';
    });
    ASSERT_TRUE(scan.finished);
    const auto s = scan.run.State();
    const std::string marks = s["SampleMark"]["7"];
    for (int col = kFirstPlotColumn; col <= kLastPlotColumn; ++col) {
        SCOPED_TRACE(col);
        const bool visited = col % 2 == 0 && col >= 24 && col <= 616;
        const char expected = col == 264 || col == 378 ? 'A' : visited ? ' ' : 'G';
        EXPECT_EQ(marks[static_cast<size_t>(col - kFirstPlotColumn)], expected);
        EXPECT_FLOAT_EQ(At(s["ResultY"], col), visited ? 0.0f : 7.0f);
    }
    EXPECT_FLOAT_EQ(At(s["ResultX"], 264), -1.4142f);
    EXPECT_FLOAT_EQ(At(s["ResultX"], 378), 1.4142f);
    EXPECT_NEAR(s["ErrorDY"].get<float>(), 0.001f, 1e-6f);
}

TEST(CriticalPointScanTest, InflectionsOfAFastWaveAreItsZerosEachListed) {
    // The second difference of the samples changes sign at every column of
    // this wave; its inflection points are its zeros, where 20 P x + P / 4
    // is a multiple of P: x = (k - 1/4) / 20, two every four columns.
    const Scan scan = ScanAfterDrawing("0.3*SIN(20*P*X+P/4)", "7", std::string(400, 'C'));
    ASSERT_TRUE(scan.finished);
    const auto s = scan.run.State();
    const std::string marks = s["SampleMark"]["7"];
    const double dx = s["ErrorDX"].get<double>(), dy = s["ErrorDY"].get<double>();
    std::set<long> listed;
    for (int col = kFirstPlotColumn; col <= kLastPlotColumn; ++col) {
        if (marks[static_cast<size_t>(col - kFirstPlotColumn)] != 'F') continue;
        const double x = At(s["ResultX"], col);
        const double k = 20 * x + 0.25;
        EXPECT_LE(std::fabs(k - std::round(k)) / 20, dx) << x;
        EXPECT_LE(std::fabs(At(s["ResultY"], col)), dy) << x;
        listed.insert(std::lround(k));
    }
    // Every zero between the first and last columns visited (-7.45 to 7.45).
    for (long k = -148; k <= 149; ++k) EXPECT_EQ(listed.count(k), 1u) << k;
    EXPECT_EQ(scan.stops, static_cast<int>(listed.size()));
    EXPECT_EQ(s["ListReady"], 1);
}

TEST(CriticalPointScanTest, MAtAResultLeavesTheScan) {
    const Scan scan = ScanAfterDrawing("X^2-2", "3", "M");
    ASSERT_TRUE(scan.finished);
    EXPECT_EQ(scan.stops, 1);
    const auto s = scan.run.State();
    EXPECT_EQ(s["AbortFlag"], 1);
    EXPECT_EQ(s["ListReady"], 0);
    EXPECT_EQ(s["SampleMark"]["7"].get<std::string>().find('A'), static_cast<size_t>(264 - kFirstPlotColumn));
    EXPECT_EQ(s["SampleMark"]["7"].get<std::string>().rfind('A'), static_cast<size_t>(264 - kFirstPlotColumn));
}

TEST(CriticalPointScanTest, PromptLineAtAResult) {
    struct Case {
        const char* formula;
        const char* option;
        const char* keys;
        const char* prompt;
    };
    for (const Case& c : {
             Case{"X^2-2", "3", "", "x=-1.4142      "},
             Case{"1/X", "4", "", "x= 0      lim = ±∞"},
             Case{"SIN(X)/X", "4", "", "x= 0      lim =  1      "},
             // The second pole: the line of the first crosses the prompt line.
             Case{"TAN(X)", "4", "C", "x=-1.5708 lim = ±∞  "},
             Case{"X^3-3*X", "5", "", "x=-1    y=  2      "},
             Case{"X^3-3*X", "6", "", "x= 1    y= -2      "},
             Case{"X^3", "7", "", "x= 0  y= 0     "},
         }) {
        SCOPED_TRACE(std::string(c.formula) + " option " + c.option);
        const auto run = ScanFromMenu(c.formula, c.option, c.keys);
        const std::string prompt = c.prompt;
        EXPECT_EQ(run.TextAt(30, 1, Cells(prompt)), prompt);
        EXPECT_EQ(run.TextAt(30, 66, 14), "|Continua Menú");
    }
}

TEST(CriticalPointScanTest, LinesLeftOnTheGraphAtResults) {
    // Maxima of SIN(X) at columns 132 and 383: at the second stop the cursor
    // line of the first still stands, the columns between are restored.
    const auto second = ScanFromMenu("SIN(X)", "5", "C");
    ASSERT_EQ(second.TextAt(30, 66, 14), "|Continua Menú");
    EXPECT_EQ(Px(second, 132, 210), kMarker);
    EXPECT_EQ(Px(second, 383, 210), kMarker);
    EXPECT_EQ(Px(second, 200, 240), 14);         // the X axis under a passed column is back
    EXPECT_EQ(Px(second, 250, 210), 0);

    // The limit line of SIN(X)/X runs from the limit to the axis; a pole's
    // line from virtual row 20 down to the bottom edge.
    const auto limit = ScanFromMenu("SIN(X)/X", "4");
    EXPECT_EQ(Px(limit, 320, 200), kMarker);
    EXPECT_EQ(Px(limit, 320, 150), 14);          // the Y axis above the limit
    const auto pole = ScanFromMenu("1/X", "4");
    EXPECT_EQ(Px(pole, 320, 24), kMarker);
    EXPECT_EQ(Px(pole, 320, 23), 0);
    EXPECT_EQ(Px(pole, 320, 455), kMarker);
}

TEST(CriticalPointScanTest, LeavingAndContinuing) {
    struct Case {
        const char* keys;
        std::set<int> roots;   // columns marked "A"
        int beeps;             // drawing, prompts, and the end of a completed study
        const char* prompt;    // the start of the prompt line where the run waits (nullptr: not checked)
    };
    const char* kMenuLine = "Menú anterior, Imprimir, altres Opcions";
    for (const Case& c : {
             Case{"{wait 5}{Esc}", {}, 2, "x="},
             Case{"{wait 5}{Esc}M", {}, 2, kMenuLine},
             Case{"{wait 5}{Esc}C", {264}, 3, "x=-1.4142"},
             Case{"M", {264}, 2, kMenuLine},
             Case{"CC", {264, 377}, 4, nullptr},   // the study ended: on to printing
         }) {
        SCOPED_TRACE(c.keys);
        const auto run = ScanFromMenu("X^2-2", "3", c.keys);
        const auto s = run.State();
        const std::string marks = s["SampleMark"]["7"];
        std::set<int> roots;
        for (size_t i = 0; i < marks.size(); ++i) {
            if (marks[i] == 'A') roots.insert(static_cast<int>(i) + kFirstPlotColumn);
        }
        EXPECT_EQ(roots, c.roots);
        EXPECT_EQ(s["Beeps"], c.beeps);
        if (c.prompt == nullptr) continue;
        const std::string prompt = c.prompt;
        EXPECT_EQ(run.TextAt(30, 1, Cells(prompt)), prompt);
    }
}

}  // namespace
}  // namespace velunis
