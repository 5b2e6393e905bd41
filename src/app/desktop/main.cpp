// SPDX-License-Identifier: GPL-2.0-or-later
// velunis: command line, choice of the front-end, the run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "app/desktop/run.h"
#include "platform/version.h"

#ifdef VELUNIS_HAS_WINDOW
#include "platform/window/window_frontend.h"
#endif

namespace {

constexpr const char* kHeadlessHint =
    "Without a display, run it headless, for instance:\n"
    "  velunis --headless --keys keys.txt --screen-text screen.txt --screenshot screen.png\n";

#ifdef VELUNIS_HAS_WINDOW
constexpr const char* kNoDisplay =
    "velunis: no display found: the window needs an X display (DISPLAY) or a Wayland session\n"
    "(WAYLAND_DISPLAY).\n";

// SDL's own video driver choice may be forced (offscreen, kmsdrm); only
// the usual case, a desktop session, needs one of the two variables.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    using namespace velunis;
    std::vector<std::string> args(argv + 1, argv + argc);
    RunOptions options;
    try {
        options = ParseCommandLine(args);
    } catch (const CommandLineError& e) {
        std::fprintf(stderr, "velunis: command line, argument %d: %s\n%s", e.argument, e.what(), UsageText(EnglishLocale()));
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(EnglishLocale()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("velunis %s\n", kVersion);
        return 0;
    }
    std::string error;
    if (options.headless) {
        const int status = RunHeadless(options, error);
        // One message a line.
        for (size_t start = 0; status != 0 && start < error.size();) {
            const size_t end = std::min(error.find('\n', start), error.size());
            std::fprintf(stderr, "velunis: %s\n", error.substr(start, end - start).c_str());
            start = end + 1;
        }
        return status;
    }
    if (!CheckDistinctFiles(options, error)) {
        std::fprintf(stderr, "velunis: %s\n", error.c_str());
        return 2;
    }
#ifdef VELUNIS_HAS_WINDOW
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s%s", kNoDisplay, kHeadlessHint);
        return 1;
    }
    WindowOptions window;
    window.pace_ms_per_column = options.pace_ms;
    RendererChoiceOf(options.renderer.c_str(), window.renderer);
    std::unique_ptr<Frontend> frontend;
    try {
        frontend = MakeWindowFrontend(window);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velunis: cannot open the window: %s\n%s", e.what(), kHeadlessHint);
        return 1;
    }
    options.window = true;
    Platform platform(*frontend, PlatformOptionsOf(options));
    Velunis v(platform);
    // A job that failed was shown as a printer failure; the messages say why.
    if (!RunOn(v, options, error)) {
        std::fprintf(stderr, "velunis: %s\n", error.c_str());
        return kRunFailedStatus;
    }
    return 0;
#else
    std::fprintf(stderr, "velunis: built without the window\n%s", kHeadlessHint);
    return 1;
#endif
}
