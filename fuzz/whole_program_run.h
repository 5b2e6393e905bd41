// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The whole program in-process on a key script, as the fuzz targets run
// it: one of the soak's eight configurations, bounded in virtual time, no
// shell, every output in memory (the printer's bytes, each job's PDF, the
// screen text, the state and the PNG). Aborts when a run breaks a rule.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "app/desktop/run.h"
#include "app/desktop/state_dump.h"
#include "app/startup.h"
#include "output/pdf/escp_pdf.h"
#include "platform/headless/headless_frontend.h"
#include "platform/headless/png_writer.h"
#include "platform/headless/screen_dump.h"

namespace velunis::fuzzing {

// Start-up takes about a minute of virtual time; a script then has an hour.
constexpr int64_t kVirtualLimitMs = 61 * 60 * 1000;

inline const std::array<std::vector<std::string>, 8> kConfigurations = {{
    {},
    {"E"},
    {"C"},
    {"2"},
    {"M"},
    {"N", "C"},
    {"R"},
    {"--low-memory"},
}};

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline void RunWholeProgram(size_t configuration, KeyScript keys) {
    const RunOptions options = ParseCommandLine(kConfigurations[configuration % kConfigurations.size()]);
    HeadlessFrontend frontend(std::move(keys));
    frontend.LimitVirtualTime(kVirtualLimitMs);
    Platform platform(frontend, PlatformOptionsOf(options));
    Velunis v(platform);
    size_t rendered = 0;
    platform.print_job_ended = [&rendered](Platform& io) {
        const std::string& sent = io.PrinterPort().Sent();
        std::string pdf;
        std::string error;
        Require(RenderEscPToPdfBytes(std::string_view(sent).substr(rendered), pdf, error));
        rendered = sent.size();
        return true;
    };
    try {
        RunProgram(v, options.tail);
    } catch (const RunEnded&) {
    }
    platform.print_job_ended = nullptr;
    Require(frontend.NowMs() <= kVirtualLimitMs + 24 * 60 * 60 * 1000);
    const std::string text = ScreenText(platform.Screen());
    Require(!text.empty());
    Require(!StateJson(v).dump().empty());
    const RgbImage image = AdapterRender(platform.Screen(), true);
    std::string png;
    Require(EncodePng(image.width, image.height, image.pixels, png));
}

}  // namespace velunis::fuzzing
