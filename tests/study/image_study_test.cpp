// SPDX-License-Identifier: GPL-2.0-or-later
// The image and anti-image studies as a user runs them from the options box:
// the typed value, the prompt line, the cursor line and its strip, the
// stepping keys, and the anti-image sweep with its marks and results.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

// Draws `formula`, opens the options box and chooses `option`.
HeadlessRun Study(const std::string& formula, char option, const std::string& keys,
                  const std::vector<std::string>& args = {}) {
    return RunScript("A" + formula + "{Enter}O" + std::string(1, option) + keys, args);
}

int Px(const HeadlessRun& run, int x, int y) { return run.platform->Screen().Pixel(x, y); }

std::string Marks(const HeadlessRun& run) { return run.State()["SampleMark"]["7"]; }

float ResultXAt(const HeadlessRun& run, int col) { return run.State()["ResultX"][col - 20].get<float>(); }

TEST(ImageStudyTest, ShowsTheRoundedPointAndItsCursorLine) {
    auto run = Study("X^2", '1', "1.23456{Enter}");
    EXPECT_EQ(run.TextAt(1, 1, 19), "Càlcul d'una imatge");
    EXPECT_EQ(run.TextAt(30, 1, 21), "x= 1.2346 y= 1.5242  ");
    EXPECT_EQ(run.TextAt(30, 67, 13), "← → Continuar");
    // Virtual column 369.384, rows 139.03 to 200: pixels 167 to 240 in VGA.
    EXPECT_EQ(Px(run, 369, 170), 12);
    EXPECT_EQ(Px(run, 369, 239), 12);
    EXPECT_EQ(Px(run, 369, 160), 0);
    EXPECT_EQ(Px(run, 370, 200), 0);
    EXPECT_EQ(run.State()["AbortFlag"], 0);
}

TEST(ImageStudyTest, ReadsADecimalComma) {
    for (const char* typed : {"2,5", "2.5"}) {
        auto run = Study("X^3", '1', std::string(typed) + "{Enter}");
        EXPECT_EQ(run.TextAt(30, 1, 19), "x= 2.5 y= 15.625   ") << typed;
    }
    // Only the first separator counts, as with points.
    auto twice = Study("X^3", '1', "1,5,2{Enter}");
    EXPECT_EQ(twice.TextAt(30, 1, 19), "x= 1.5 y= 3.375    ");
}

// The image shows the digits its enclosure leaves right: a difference
// that single precision cancels badly, and a constant whose decimal is no
// float, multiplied by a large x.
TEST(ImageStudyTest, ShowsOnlyTheDigitsThatAreRight) {
    struct Case {
        const char* formula;
        const char* x;
        const char* prompt;
    };
    const Case cases[] = {
        {"1000001*X-1000000*X", ".1", "x= .1 y= .1  "},  // in single precision .1016
        {"X^2", "1.23456", "x= 1.2346 y= 1.5242  "},     // as RoundForDisplay where all is right
        // 1E12 + .1 is known to 1.2E-4 as a double; Arb gives -.529172266.
        {"SIN(1000000000000.1*X)", "1", "x= 1 y=-.5292 ± .0002  "},
    };
    for (const Case& c : cases) {
        auto run = Study(c.formula, '1', std::string(c.x) + "{Enter}");
        const std::string prompt = c.prompt;
        const auto characters =
            std::count_if(prompt.begin(), prompt.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
        EXPECT_EQ(run.TextAt(30, 1, static_cast<int>(characters)), prompt) << c.formula;
    }
}

struct StepCase {
    const char* tail;
    const char* prompt_after_right;
    int old_x, new_x, pixel_y, marker;   // the cursor line's pixel column before and after, a row on it
};

std::string TailName(const char* tail) { return *tail == '\0' ? "NoTail" : std::string("Tail") + tail; }

void PrintTo(const StepCase& c, std::ostream* out) { *out << TailName(c.tail); }

class ImageStepTest : public ::testing::TestWithParam<StepCase> {};

// The point's column is not rounded to a plot column before the pixel
// conversion: 369.384 / 2 is pixel 185 in CGA1, where the step is 0.05.
TEST_P(ImageStepTest, RightMovesTheLineAndPutsTheStripBack) {
    const StepCase& c = GetParam();
    auto before = Study("X^2", '1', "1.23456{Enter}", {c.tail});
    EXPECT_EQ(Px(before, c.old_x, c.pixel_y), c.marker);
    auto after = Study("X^2", '1', "1.23456{Enter}{Right}", {c.tail});
    EXPECT_EQ(after.TextAt(after.v->state.TextRows, 1, 21), c.prompt_after_right);
    EXPECT_EQ(Px(after, c.old_x, c.pixel_y), 0);
    EXPECT_EQ(Px(after, c.new_x, c.pixel_y), c.marker);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ImageStepTest,
                         ::testing::Values(StepCase{"", "x= 1.2596 y= 1.5866  ", 369, 370, 200, 12},
                                           StepCase{"C", "x= 1.2846 y= 1.6502  ", 185, 186, 90, 2}),
                         [](const ::testing::TestParamInfo<StepCase>& p) { return TailName(p.param.tail); });

TEST(ImageStudyTest, SteppingKeysStopShortOfTheRangeEnds) {
    struct Case {
        const char* keys;
        const char* prompt;
    };
    for (const Case& c : {Case{"7.5{Enter}{Right}", "x= 7.5 y= 56.25 "}, Case{"7.5{Enter}{Left}", "x= 7.475 y= 55.88 "},
                          Case{"7.5{Enter}k", "x= 7.475 y= 55.88 "}, Case{"-7.5{Enter}{Left}", "x=-7.5 y= 56.25 "},
                          Case{"-7.5{Enter}M", "x=-7.475 y= 55.88 "}, Case{"1{Enter}{Down}", "x= 1 y= 1 "},
                          Case{"0{Enter}", "x= 0 y= 0 "}}) {
        auto run = Study("X^2", '1', c.keys);
        EXPECT_EQ(run.TextAt(30, 1, static_cast<int>(std::string(c.prompt).size())), c.prompt) << c.keys;
        EXPECT_EQ(run.TextAt(30, 67, 13), "← → Continuar") << c.keys;
    }
}

TEST(ImageStudyTest, PointOutsideTheXRangeEndsTheStudy) {
    auto run = Study("X^2", '1', "8{Enter}");
    EXPECT_EQ(run.TextAt(30, 1, 31), "x= 8 y= 64 ,Fora de la pantalla");
    EXPECT_EQ(run.TextAt(30, 67, 13), std::string(13, ' '));
    EXPECT_EQ(run.State()["AbortFlag"], 2);
    EXPECT_EQ(run.State()["Beeps"], 2);   // drawing done, then the message
}

TEST(ImageStudyTest, NoValueStillSteps) {
    auto at = Study("LOG(X)", '1', "-1{Enter}");
    EXPECT_EQ(at.TextAt(30, 1, 31), "x=-1 y=NO TE IMATGE            ");
    EXPECT_EQ(at.State()["AbortFlag"], 3);
    EXPECT_EQ(at.TextAt(30, 67, 13), "← → Continuar");
    auto stepped = Study("LOG(X)", '1', "-1{Enter}{Right}");
    EXPECT_EQ(stepped.TextAt(30, 1, 25), "x=-.975 y=NO TE IMATGE   ");
    // C leaves with the exit code of the last point: no print menu follows.
    auto left = Study("LOG(X)", '1', "-1{Enter}C");
    EXPECT_EQ(left.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions");
    EXPECT_EQ(left.State()["Beeps"], 1);
}

TEST(ImageStudyTest, LeavingADefinedPointOpensThePrintMenu) {
    for (const char* leave : {"C", "{Esc}"}) {
        auto run = Study("X^2", '1', std::string("1{Enter}") + leave);
        EXPECT_EQ(run.TextAt(30, 67, 14), ":Menú Imprimir") << leave;
        EXPECT_EQ(run.State()["ListReady"], 0) << leave;
    }
}

TEST(StudyValueTest, OnlyATypedZeroCountsAsZero) {
    struct Case {
        char option;
        const char* typed;
        const char* message;   // "" when the value is accepted
    };
    for (const Case& c : {Case{'1', "0.0", "Valor de la x incorrecte"}, Case{'1', "00", "Valor de la x incorrecte"},
                          Case{'1', "-0", "Valor de la x incorrecte"}, Case{'1', "ABC", "Valor de la x incorrecte"},
                          Case{'1', "", "Valor de la x incorrecte"}, Case{'1', "0", ""},
                          Case{'2', "0.0", "Valor de la y incorrecte"}, Case{'2', "4.01", "Valor de la y  massa gran     "},
                          Case{'2', "-5", "Valor de la y  massa  petit    "}, Case{'2', "0", ""}}) {
        auto run = Study("X^2", c.option, std::string(c.typed) + "{Enter}");
        const std::string message = c.message;
        if (message.empty()) {
            EXPECT_NE(run.State()["AbortFlag"], 2) << c.option << c.typed;
        } else {
            EXPECT_EQ(run.TextAt(30, 1, static_cast<int>(message.size()) + 1), message + " ") << c.option << c.typed;
            EXPECT_EQ(run.State()["AbortFlag"], 2) << c.option << c.typed;
            EXPECT_EQ(run.State()["Beeps"], 2) << c.option << c.typed;
        }
    }
}

TEST(StudyValueTest, PromptsAndEsc) {
    struct Case {
        char option;
        const char* title;    // row 1, 23 cells
        const char* prompt;
    };
    for (const Case& c : {Case{'1', "Càlcul d'una imatge    ", "Introdueix el valor de la x:            "},
                          Case{'2', "Càlcul d' antiimatges  ", "Introduir  el valor de la y:            "}}) {
        auto asking = Study("X^2", c.option, "12");
        EXPECT_EQ(asking.TextAt(1, 1, 23), c.title) << c.option;
        EXPECT_EQ(asking.TextAt(30, 1, 29), std::string(c.prompt).substr(0, 29)) << c.option;
        EXPECT_EQ(asking.TextAt(30, 30, 1), "1") << c.option;   // the cursor stands after the "2"
        EXPECT_EQ(asking.v->input.InputFirstColumn, 30) << c.option;

        auto left = Study("X^2", c.option, "12{Esc}");
        EXPECT_EQ(left.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions") << c.option;
        EXPECT_EQ(left.State()["Beeps"], 1) << c.option;   // no message, no print menu
    }
}

struct SweepCase {
    const char* formula;
    const char* typed;
    std::vector<std::pair<int, float>> found;   // plot column and x of each anti-image
    float error_dy;
};

void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.formula << " = " << c.typed << ", " << c.found.size() << " anti-images";
}

class AntiImageSweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(AntiImageSweepTest, MarksEveryCrossingAndEndsWithTheList) {
    const SweepCase& c = GetParam();
    auto run = Study(c.formula, '2', std::string(c.typed) + "{Enter}" + std::string(c.found.size(), 'C'));
    std::string expected(601, ' ');
    for (const auto& [col, x] : c.found) {
        expected[static_cast<size_t>(col - 20)] = 'G';
        EXPECT_FLOAT_EQ(ResultXAt(run, col), x) << c.formula << " at " << c.typed;
    }
    EXPECT_EQ(Marks(run), expected) << c.formula << " at " << c.typed;
    const auto s = run.State();
    EXPECT_EQ(s["ListReady"], 1);
    EXPECT_EQ(s["AbortFlag"], 0);
    EXPECT_NEAR(s["ErrorDY"].get<float>(), c.error_dy, 1e-5);
    EXPECT_EQ(run.TextAt(30, 67, 14), ":Menú Imprimir");
    EXPECT_FLOAT_EQ(run.v->study.AntiImageY, std::stof(c.typed));
}

// Samples equal to y give their own x; a crossing between two samples is
// bisected on the function to where it meets y.
INSTANTIATE_TEST_SUITE_P(
    Cases, AntiImageSweepTest,
    ::testing::Values(SweepCase{"X^2", "1", {{280, -1.0f}, {360, 1.0f}}, 0.001f},
                      SweepCase{"X^2", "2", {{264, -1.4142f}, {377, 1.4142f}}, 0.001f},
                      SweepCase{"X^2", "4", {{240, -2.0f}, {400, 2.0f}}, 0.001f},
                      SweepCase{"100*X+1", "0", {{320, -0.01f}}, 0.001f},
                      // However steep, a crossing is settled on the function.
                      SweepCase{"1000*X+1", "0", {{320, -0.001f}}, 0.001f}),
    [](const ::testing::TestParamInfo<SweepCase>& p) {
        return CaseName(std::string(p.param.formula) + " = " + p.param.typed, p.index);
    });

TEST(AntiImageStudyTest, StopShowsTheResultAndLeavesItsCursorLine) {
    auto stop = Study("X^2", '2', "2{Enter}");
    EXPECT_EQ(stop.TextAt(30, 1, 16), "y= 2 x=-1.4142  ");
    EXPECT_EQ(stop.TextAt(30, 66, 14), "|Continua Menú");
    EXPECT_EQ(Marks(stop).find('G'), 244u);
    EXPECT_EQ(Px(stop, 100, 144), 12);   // the line at y = 2 (virtual row 120)

    auto done = Study("X^2", '2', "2{Enter}CC");
    EXPECT_EQ(Px(done, 264, 200), 12);   // standing at the first anti-image
    EXPECT_EQ(Px(done, 377, 200), 12);
    EXPECT_EQ(Px(done, 300, 235), 0);    // the strip put back where nothing was found
    EXPECT_EQ(done.TextAt(30, 2, 4), "x= ±");   // the print menu's error bounds
}

TEST(AntiImageStudyTest, ASweepBlanksTheMarksItPassesAndEscMStopsIt) {
    const std::string first = "1{Enter}CCM";   // both anti-images, then leave the print menu
    auto again = Study("X^2", '2', first + "O22{Enter}CC");
    std::string marks = Marks(again);
    EXPECT_EQ(marks.find('G'), 244u);
    EXPECT_EQ(marks.rfind('G'), 357u);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 'G'), 2);

    auto stopped = Study("X^2", '2', first + "O22{Enter}{wait 5}{Esc}M");
    marks = Marks(stopped);
    EXPECT_EQ(marks[260], 'G');   // y = 1 results beyond the stop stay
    EXPECT_EQ(marks[340], 'G');
    EXPECT_EQ(std::count(marks.begin(), marks.end(), 'G'), 2);
    EXPECT_FLOAT_EQ(ResultXAt(stopped, 280), -1.0f);
    const auto s = stopped.State();
    EXPECT_EQ(s["ListReady"], 0);
    EXPECT_EQ(stopped.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions");
    EXPECT_EQ(s["Beeps"], 5);   // drawing, two stops, print menu, the Esc prompt
}

}  // namespace
}  // namespace velunis
