// SPDX-License-Identifier: GPL-2.0-or-later
// What reaches the outermost handler of a run: an exception from the
// front-end in the middle of the run, or a continuation that no rule
// caught. The run stops with a message and a failure status, and a
// headless run still writes its dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/desktop/job_pdfs.h"
#include "app/desktop/run.h"
#include "core/fault_handling.h"
#include "platform/headless/headless_frontend.h"
#include "support/files.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;

// The headless front-end, failing at its n-th key poll with `fail`.
class FailingFrontend : public HeadlessFrontend {
public:
    FailingFrontend(int polls_before_failure, std::function<void()> fail)
        : HeadlessFrontend(ParseKeyScript("A")), polls_left_(polls_before_failure), fail_(std::move(fail)) {
        // Every poll counts, so none is answered the quiet way.
        CountEveryPoll();
    }

    void PollKeys(KeyQueue& queue, const Adapter& screen) override {
        if (polls_left_-- == 0) fail_();
        HeadlessFrontend::PollKeys(queue, screen);
    }

private:
    int polls_left_;
    std::function<void()> fail_;
};

using ::velunis::testing::ReadAll;

struct BoundaryCase {
    const char* name;
    std::function<void()> fail;
    const char* message;
};

void PrintTo(const BoundaryCase& c, std::ostream* out) { *out << c.name; }

class RunBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(RunBoundaryTest, StopsWithAMessageAndStillWritesTheDumps) {
    const fs::path dir = fs::path(::testing::TempDir()) / (std::string("run_boundary_") + GetParam().name);
    fs::create_directories(dir);
    RunOptions options;
    options.headless = true;
    options.screen_text_path = (dir / "screen.txt").string();
    options.state_path = (dir / "state.json").string();
    // Fails on the main form, once the start-up is over.
    FailingFrontend frontend(3, GetParam().fail);
    std::string error;
    EXPECT_EQ(RunAndDump(frontend, options, JobPdfsOf, error), kRunFailedStatus);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // The dumps show the screen the run stopped on.
    EXPECT_NE(ReadAll(options.screen_text_path).find("PANTALLA MENU"), std::string::npos);
    EXPECT_NE(ReadAll(options.state_path).find("\"ScreenMode\": 12"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, RunBoundaryTest,
    ::testing::Values(
        BoundaryCase{"FrontEndError", [] { throw std::runtime_error("SDL_RenderPresent: device lost"); },
                     "the run stopped: unexpected error: SDL_RenderPresent: device lost"},
        BoundaryCase{"UncaughtContinuation", [] { throw ContinueAtPrinterFailure{}; },
                     "the run stopped: a fault's continuation to the printer failure warning was not caught"},
        BoundaryCase{"UnknownException", [] { throw 7; }, "the run stopped: unexpected error of an unknown kind"}),
    [](const ::testing::TestParamInfo<BoundaryCase>& c) { return std::string(c.param.name); });

TEST(RunBoundaryTest, ARunThatEndsByItselfSucceeds) {
    HeadlessFrontend frontend(ParseKeyScript("A"));
    RunOptions options;
    options.headless = true;
    std::string error;
    EXPECT_EQ(RunAndDump(frontend, options, JobPdfsOf, error), 0);
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace velunis
