// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the whole program: the first byte picks one of the
// soak's eight configurations, the rest is a key script. The run is bounded
// in virtual time, has no shell, and keeps every output in memory: the
// printer's bytes, each job's PDF, the screen text, the state and the PNG.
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

namespace {

using namespace velunis;

// Start-up takes about a minute of virtual time; a script then has an hour.
constexpr int64_t kVirtualLimitMs = 61 * 60 * 1000;

const std::array<std::vector<std::string>, 8> kConfigurations = {{
    {}, {"E"}, {"C"}, {"2"}, {"M"}, {"N", "C"}, {"R"}, {"--low-memory"},
}};

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const RunOptions options = ParseCommandLine(kConfigurations[data[0] % kConfigurations.size()]);
    KeyScript keys;
    try {
        keys = KeyScript(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const KeyScriptError&) {
        return 0;
    }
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
    return 0;
}
