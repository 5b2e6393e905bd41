// SPDX-License-Identifier: GPL-2.0-or-later
// The walk over steps in one run shows, after every step, the screen that a
// run of the keys so far shows at its end: the browser tests take these
// screens for the native program's.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/screen_dump.h"
#include "support/headless_run.h"
#include "support/step_frontend.h"

namespace velunis {
namespace {

using testing::JoinedSteps;
using testing::RunScript;
using testing::RunScriptOn;
using testing::StepFrontend;

struct Shown {
    std::vector<uint32_t> pixels;
    std::string text;
};

Shown ShownOf(const Adapter& screen) { return {AdapterRender(screen, true).pixels, ScreenText(screen)}; }

// Each step ends where the program blocks next: the title (an empty step),
// the information screen's pause passed, a drawing, a study's menus, a
// calculation, the help's pages, a step with a key that waits.
TEST(StepFrontendTest, EveryStepShowsWhatARunOfTheKeysSoFarShows) {
    const std::vector<std::string> steps = {
        "",      "A",    "X^3-3*X{Enter}",         "",      "O3", "C",        "M",     "{F5}",         "2^10{Enter}",
        "{Esc}", "{F1}", "{PgDn}{wait 500}{PgDn}", "{Esc}", "O1", "1{Enter}", "{Esc}", "{Up}0{Enter}", "M"};
    std::vector<Shown> shown;
    auto frontend = std::make_unique<StepFrontend>(steps, [&](size_t step, const Adapter& screen) {
        EXPECT_EQ(step, shown.size());
        shown.push_back(ShownOf(screen));
    });
    StepFrontend& walk = *frontend;
    auto run = RunScriptOn(std::move(frontend));
    ASSERT_EQ(run.error, "");
    // Only the last step ends with the run.
    EXPECT_EQ(walk.StepsShown(), steps.size() - 1);
    shown.push_back(ShownOf(run.platform->Screen()));
    ASSERT_EQ(shown.size(), steps.size());
    for (size_t n = 0; n < steps.size(); ++n) {
        const std::vector<std::string> so_far(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(n) + 1);
        const Shown alone = ShownOf(RunScript(JoinedSteps(so_far)).platform->Screen());
        SCOPED_TRACE("after step " + std::to_string(n) + " \"" + steps[n] + "\"");
        EXPECT_EQ(shown[n].text, alone.text);
        EXPECT_TRUE(shown[n].pixels == alone.pixels);
    }
}

// Such a key could arrive inside a pause that a run without it sits out.
TEST(StepFrontendTest, RefusesAStepThatStartsWithAWait) {
    EXPECT_THROW(StepFrontend({"A", "{wait 100}B"}, [](size_t, const Adapter&) {}), std::invalid_argument);
    EXPECT_NO_THROW(StepFrontend({"{wait 100}A", "B{wait 100}C"}, [](size_t, const Adapter&) {}));
}

}  // namespace
}  // namespace velunis
