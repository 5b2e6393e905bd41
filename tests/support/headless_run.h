// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Runs the program in-process on the headless front-end, for scenario tests.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/desktop/command_line.h"
#include "platform/cp437.h"
#include "platform/headless/headless_frontend.h"
#include "platform/headless/screen_dump.h"
#include "app/desktop/job_pdfs.h"
#include "app/desktop/run.h"
#include "app/desktop/state_dump.h"
#include "core/velunis.h"

namespace velunis::testing {

struct HeadlessRun {
    std::unique_ptr<HeadlessFrontend> frontend;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Velunis> v;
    std::string error;   // what stopped the run, when it did not end by itself

    // The screen text as rows counted from 1 (rows[0] is unused).
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows{""};
        const std::string text = ScreenText(platform->Screen());
        size_t start = 0;
        for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
            rows.push_back(text.substr(start, nl - start));
            start = nl + 1;
        }
        return rows;
    }
    // UTF-8 text of one row starting at a column, `length` cells long.
    std::string TextAt(int row, int col, int length) const {
        std::string out;
        for (int c = col; c < col + length; ++c) {
            const int ch = AdapterReadChar(platform->Screen(), row - 1, c - 1);
            out += ch < 0 ? std::string("\xEF\xBF\xBD") : Utf8FromCp437(std::string(1, static_cast<char>(ch)));
        }
        return out;
    }
    const TextCell& Cell(int row, int col) const {
        return platform->Screen().pages[0][static_cast<size_t>((row - 1) * kTextCols + (col - 1))];
    }
    nlohmann::json State() const { return StateJson(*v); }
};

// `args` as on the command line (options and tail); the front-end holds
// the key script.
inline HeadlessRun RunScriptOn(std::unique_ptr<HeadlessFrontend> frontend, const std::vector<std::string>& args = {}) {
    HeadlessRun run;
    RunOptions options = ParseCommandLine(args);
    // Scripts here may press F10 among random keys: no real interpreter.
    options.run_shell = false;
    run.frontend = std::move(frontend);
    run.platform = std::make_unique<Platform>(*run.frontend, PlatformOptionsOf(options));
    run.v = std::make_unique<Velunis>(*run.platform);
    RunOn(*run.v, options, JobPdfsOf, run.error);
    return run;
}

// `keys` is a key script.
inline HeadlessRun RunScript(const std::string& keys, const std::vector<std::string>& args = {}) {
    return RunScriptOn(std::make_unique<HeadlessFrontend>(ParseKeyScript(keys)), args);
}

}  // namespace velunis::testing
