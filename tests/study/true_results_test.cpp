// SPDX-License-Identifier: GPL-2.0-or-later
// Every result a study lists against the truth, computed here from closed
// forms: steep roots, poles in tall windows, double roots, kinks, jumps,
// removable points, oscillations, narrow and wide axes. Each listed result
// must lie within the δx and δy the print menu shows of a true one, and
// every true one inside the window must be listed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "study/study_helpers.h"
#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

constexpr double kPi = 3.14159265358979323846;

// The axes typed into the main form; an empty field keeps its default.
struct Axes {
    std::string x_left, x_right, y_lower, y_upper;
};
const Axes kDefault{};
const Axes kTall{"", "", "-1000", "1000"};
const Axes kWide{"-10000", "10000", "", ""};
const Axes kNarrow{"-.001", ".001", "", ""};

// From a function field: down to X left, and the fields to change.
std::string AxisKeys(const Axes& a, int downs_to_x_left) {
    auto field = [](const std::string& text) {
        std::string keys;
        for (int i = 0; i < 10; ++i) keys += "{Del}";
        return keys + text;
    };
    std::string keys;
    for (int i = 0; i < downs_to_x_left; ++i) keys += "{Down}";
    const std::string fields[] = {a.x_left, a.x_right, "", a.y_lower, a.y_upper};
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) keys += "{Down}";
        if (!fields[i].empty()) keys += field(fields[i]);
    }
    return keys;
}

enum class Kind { Point, Limit, Pole, Jump, Oscillation };

struct Truth {
    double x;
    double y = 0;  // the y of a point, a limit, or the right side of a jump
    Kind kind = Kind::Point;
    double left = 0;  // the left side of a jump
};

struct Case {
    std::string f;
    std::string g;      // the second function of an intersection study
    char option;        // '2' to '7', or 'T'
    std::string typed;  // the y of an anti-image study
    Axes axes;
    std::vector<Truth> truth;
    bool check_y;
};

struct Listed {
    double x, y;
    Kind kind;
    double left;
};

std::string Describe(const Case& c) {
    return c.f + (c.g.empty() ? "" : " and " + c.g) + " option " + c.option + " " + c.typed + " axes " + c.axes.x_left +
           ".." + c.axes.x_right + " / " + c.axes.y_lower + ".." + c.axes.y_upper;
}

HeadlessRun RunCase(const Case& c) {
    const std::string answers = std::string(16, 'C');
    if (c.option == 'T') return RunScript("A" + c.f + "{Down}" + c.g + AxisKeys(c.axes, 4) + "{Enter}T" + answers);
    const std::string typed = c.typed.empty() ? "" : c.typed + "{Enter}";
    return RunScript("A" + c.f + AxisKeys(c.axes, 5) + "{Enter}O" + std::string(1, c.option) + typed + answers);
}

std::vector<Listed> ListOf(const HeadlessRun& run, const Case& c) {
    const Velunis& v = *run.v;
    std::vector<Listed> out;
    const int slot = v.study.StudySlots[1];
    const char mark = c.option == '2'   ? 'G'
                      : c.option == '3' ? 'A'
                      : c.option == '5' ? 'X'
                      : c.option == '6' ? 'I'
                      : c.option == '7' ? 'F'
                                        : 'C';
    for (int col = kFirstPlotColumn; col <= kLastPlotColumn; ++col) {
        const auto i = static_cast<size_t>(col - kFirstPlotColumn);
        const double x = v.study.ResultX[i];
        const double y = v.study.ResultY[i];
        if (c.option == '4') {
            const char k = v.study.Discontinuity[i];
            if (k == 0) continue;
            const Kind kind = k == 'L'   ? Kind::Limit
                              : k == 'P' ? Kind::Pole
                              : k == 'S' ? Kind::Jump
                                         : Kind::Oscillation;
            out.push_back({x, y, kind, v.study.ResultLeft[i]});
        } else if (v.samples.SampleMark(slot, col) == mark) {
            out.push_back({x, y, Kind::Point, 0});
        }
    }
    return out;
}

// The bound after "x= ±" or "y= ±" on the print menu's line.
double ShownBound(const HeadlessRun& run, const std::string& label) {
    const std::string line = run.TextAt(30, 1, 60);
    const size_t at = line.find(label);
    if (at == std::string::npos) return -1;
    return std::strtod(line.c_str() + at + label.size(), nullptr);
}

bool Matches(const Listed& l, const Truth& t, const Case& c, double dx, double dy) {
    if (l.kind != t.kind || std::fabs(l.x - t.x) > dx) return false;
    const bool with_y = (c.check_y && t.kind == Kind::Point) || t.kind == Kind::Limit || t.kind == Kind::Jump;
    if (with_y && std::fabs(l.y - t.y) > dy) return false;
    return t.kind != Kind::Jump || std::fabs(l.left - t.left) <= dy;
}

std::vector<Truth> Roots(std::initializer_list<double> xs) {
    std::vector<Truth> out;
    for (const double x : xs) out.push_back({x});
    return out;
}

std::vector<Truth> EveryPi(double offset, double y = 0, Kind kind = Kind::Point) {
    std::vector<Truth> out;
    for (int k = -3; k <= 3; ++k) out.push_back({offset + k * kPi, y, kind});
    return out;
}

TEST(TrueResultsTest, EveryListedResultIsTrueWithinItsBoundsAndNoneIsMissing) {
    const double ln100 = std::log(100.0);
    const std::vector<Case> cases = {
        // Roots: steep ones whatever the axes, none at poles or jumps.
        {"X^3-125", "", '3', "", kDefault, Roots({5}), false},
        {"EXP(X)-100", "", '3', "", kDefault, Roots({ln100}), false},
        {"X", "", '3', "", kWide, Roots({0}), false},
        {"X^3-125", "", '3', "", kWide, Roots({5}), false},
        {"X^2-2", "", '3', "", kWide, Roots({-std::sqrt(2.0), std::sqrt(2.0)}), false},
        {"X^2-.0000002", "", '3', "", kNarrow, Roots({-std::sqrt(2e-7), std::sqrt(2e-7)}), false},
        {"TAN(X)", "", '3', "", kTall, EveryPi(0), false},
        {"1/(X-1)", "", '3', "", kTall, {}, false},
        {"ABS(X)/X", "", '3', "", kDefault, {}, false},
        {"3-ABS(50*X)", "", '3', "", kDefault, Roots({-0.06, 0.06}), false},
        // Double roots: listed once; a minimum above zero is none.
        {"(X-.0125)^2", "", '3', "", kDefault, Roots({0.0125}), false},
        {"X^2+.000001", "", '3', "", kDefault, {}, false},
        {"SIN(X)^2", "", '3', "", kDefault, EveryPi(0), false},
        // Anti-images, the same way.
        {"X^3", "", '2', "3", kDefault, Roots({std::cbrt(3.0)}), false},
        {"TAN(X)", "", '2', "500", kTall, EveryPi(std::atan(500.0)), false},
        {"1000*X+1", "", '2', "0", kDefault, Roots({-0.001}), false},
        {"(X-.0125)^2", "", '2', "0", kDefault, Roots({0.0125}), false},
        {"1/(X-1)", "", '2', "0", kDefault, {}, false},
        // Discontinuities, each of its own kind.
        {"1/(X-1)^2", "", '4', "", kDefault, {{1, 0, Kind::Pole}}, false},
        {"LOG(X*X)", "", '4', "", kDefault, {{0, 0, Kind::Pole}}, false},
        {"1/(X-.0125)^2", "", '4', "", kTall, {{0.0125, 0, Kind::Pole}}, false},
        {"TAN(X)", "", '4', "", kTall, EveryPi(kPi / 2, 0, Kind::Pole), false},
        {"SIN(X)/X", "", '4', "", kDefault, {{0, 1, Kind::Limit}}, false},
        {"X*SIN(1/X)", "", '4', "", kDefault, {{0, 0, Kind::Limit}}, false},
        {"SIN(1000*X)/X", "", '4', "", kNarrow, {{0, 1000, Kind::Limit}}, false},
        {"1/(X-.0005)", "", '4', "", kNarrow, {{0.0005, 0, Kind::Pole}}, false},
        {"ABS(X)/X", "", '4', "", kDefault, {{0, 1, Kind::Jump, -1}}, false},
        {"ABS(X-.01)/(X-.01)", "", '4', "", kDefault, {{0.01, 1, Kind::Jump, -1}}, false},
        {"ABS(X-.01)/(X-.01)+5", "", '4', "", kDefault, {{0.01, 6, Kind::Jump, 4}}, false},
        {"SIN(1/X)", "", '4', "", kDefault, {{0, 0, Kind::Oscillation}}, false},
        {"100*ATA(100*X)", "", '4', "", kTall, {}, false},
        {"(X^2-1)/(X^2-3*X+2)", "", '4', "", kDefault, {{1, -2, Kind::Limit}, {2, 0, Kind::Pole}}, false},
        {"1/LN(ABS(X))", "", '4', "", kDefault, {{-1, 0, Kind::Pole}, {0, 0, Kind::Limit}, {1, 0, Kind::Pole}}, false},
        {"X^2", "", '4', "", kDefault, {}, false},
        // Maxima and minima: at kinks and flat tops, never at poles.
        {"3-ABS(50*X)", "", '5', "", kDefault, {{0, 3}}, true},
        {"-ABS(X-1/80)", "", '5', "", kDefault, {{0.0125, 0}}, true},
        {"X^3-3*X", "", '5', "", kDefault, {{-1, 2}}, true},
        {"SIN(X)", "", '5', "", kDefault, {{-3 * kPi / 2, 1}, {kPi / 2, 1}}, true},
        {"EXP(-X^2)", "", '5', "", kNarrow, {{0, 1}}, true},
        {"TAN(X)", "", '5', "", kTall, {}, true},
        {"1/(X-.0125)^2", "", '5', "", kTall, {}, true},
        {"ABS(X-.01)-1", "", '6', "", kDefault, {{0.01, -1}}, true},
        {"(X-3000)^2-5", "", '6', "", kWide, {{3000, -5}}, true},
        {"1/(X-1)^2", "", '6', "", kTall, {}, true},
        // Inflection points, none where the concavity turns at a pole.
        {"X^3", "", '7', "", kDefault, {{0, 0}}, true},
        {"SIN(X)", "", '7', "", kDefault, EveryPi(0), true},
        {"TAN(X)", "", '7', "", kTall, EveryPi(0), true},
        {"(X-1/40)^3", "", '7', "", kDefault, {{0.025, 0}}, true},
        // Intersections, with the y of the x shown.
        {"X", ".01", 'T', "", kDefault, {{0.01, 0.01}}, true},
        {"EXP(X)", "100", 'T', "", kTall, {{ln100, 100}}, true},
        {"TAN(X)", "0", 'T', "", kTall, EveryPi(0), true},
        {"(X-.0125)^2+1", "1", 'T', "", kDefault, {{0.0125, 1}}, true},
        {"1/(X-1)", "0", 'T', "", kTall, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c));
        const HeadlessRun run = RunCase(c);
        ASSERT_EQ(run.TextAt(30, 67, 14), ":Menú Imprimir");
        const ProgramState& s = run.v->state;
        if (!c.axes.x_left.empty()) {
            ASSERT_FLOAT_EQ(s.XLeft, std::stof(c.axes.x_left));
        }
        if (!c.axes.y_lower.empty()) {
            ASSERT_FLOAT_EQ(s.YLower, std::stof(c.axes.y_lower));
        }
        const double dx = ShownBound(run, "x= ±");
        const double dy = ShownBound(run, "y= ±");
        ASSERT_GT(dx, 0);
        ASSERT_GT(dy, 0);
        const std::vector<Listed> listed = ListOf(run, c);
        for (const Listed& l : listed) {
            bool true_one = false;
            for (const Truth& t : c.truth) true_one = true_one || Matches(l, t, c, dx, dy);
            EXPECT_TRUE(true_one) << "listed x " << l.x << " y " << l.y;
        }
        // Every true result inside the sampled columns is found.
        const double step = s.PlotStep * s.XUnit / s.UnitPixels;
        const double first = (kFirstPlotColumn + 2 * s.PlotStep - s.OriginX) * s.XUnit / s.UnitPixels;
        const double last = (kLastPlotColumn - 2 * s.PlotStep - s.OriginX) * s.XUnit / s.UnitPixels;
        for (const Truth& t : c.truth) {
            if (t.x < first + step || t.x > last - step) continue;
            bool found = false;
            for (const Listed& l : listed) found = found || Matches(l, t, c, dx, dy);
            EXPECT_TRUE(found) << "missing x " << t.x << " y " << t.y;
        }
    }
}

}  // namespace
}  // namespace velunis
