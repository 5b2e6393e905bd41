// SPDX-License-Identifier: GPL-2.0-or-later
// step_screens STEPS OUT [WORDS...]: runs the program headless once, as
// `velunis --headless WORDS...` with the keys of STEPS (one step a line),
// and writes OUT/N.png, the screen where a run of the keys of lines 1 to N
// alone would have ended, for every line N. The browser tests compare the
// page with these after each step.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "app/desktop/job_pdfs.h"
#include "app/desktop/run.h"
#include "platform/headless/screen_dump.h"
#include "support/step_frontend.h"

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "step_screens: %s\n", what.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velunis;
    if (argc < 3) return Fail("usage: step_screens STEPS OUT [WORDS...]");
    std::ifstream in(argv[1]);
    if (!in) return Fail(std::string("cannot read ") + argv[1]);
    std::vector<std::string> steps;
    for (std::string line; std::getline(in, line);) steps.push_back(line);
    const std::string out = argv[2];
    std::vector<std::string> failed;
    const auto write = [&](size_t step, const Adapter& screen) {
        std::string error;
        if (!WriteScreenshot(screen, out + "/" + std::to_string(step + 1) + ".png", error)) failed.push_back(error);
    };
    try {
        const RunOptions options = ParseCommandLine(std::vector<std::string>(argv + 3, argv + argc));
        testing::StepFrontend frontend(steps, write);
        Platform platform(frontend, PlatformOptionsOf(options));
        Velunis v(platform);
        std::string error;
        if (!RunOn(v, options, JobPdfsOf, error, failed)) return Fail(error);
        // The steps after the last key end with the run.
        for (size_t step = frontend.StepsShown(); step < frontend.Steps(); ++step) write(step, platform.Screen());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    for (const std::string& f : failed) Fail(f);
    return failed.empty() ? 0 : 2;
}
