// SPDX-License-Identifier: GPL-2.0-or-later
// velunis: command line, choice of the front-end, the run.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "app/desktop/memory_reserve.h"
#include "app/desktop/run.h"
#include "platform/version.h"
#include "app/desktop/worksheet_run.h"

#ifdef VELUNIS_HAS_WINDOW
#include "platform/window/speech_dispatcher.h"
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
// The display variables that are set, for the message of a window that
// cannot open: "DISPLAY=:1", "DISPLAY=:1 and WAYLAND_DISPLAY=wayland-0".
std::string DisplaysNamed() {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        named += (named.empty() ? "" : " and ") + std::string(name) + "=" + value;
    }
    return named;
}
#endif

// Closing the terminal the program was started from ends it as SIGTERM
// does: the window's SIGTERM ends the run and writes its PDFs.
extern "C" void HangUpAsTerminate(int /*signal*/) { std::raise(SIGTERM); }

// A reader that went away or a file size limit is a failed write,
// reported with its path like any other, not an end without a word; the
// other outputs are still written.
void SetSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGHUP, HangUpAsTerminate);
}

int Main(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
    SetSignals();
    velunis::ArmMemoryReserve();
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("velunis: the run stopped: out of memory\n", stderr);
        return velunis::kRunFailedStatus;
    }
}

namespace {

int Main(int argc, char** argv) {
    using namespace velunis;
    std::vector<std::string> args(argv + 1, argv + argc);
    RunOptions options;
    try {
        options = ParseCommandLine(args);
    } catch (const CommandLineError& e) {
        std::fprintf(stderr, "velunis: command line, argument %d: %s\n%s", e.argument, e.what(),
                     UsageText(EnglishLocale()));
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
    if (!options.worksheet_path.empty()) {
        const int status = RunWorksheet(options, error);
        if (status != 0) std::fprintf(stderr, "velunis: %s\n", error.c_str());
        return status;
    }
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
        const std::string displays = DisplaysNamed();
        std::fprintf(stderr, "velunis: cannot open the window%s%s: %s\n%s", displays.empty() ? "" : " on ",
                     displays.c_str(), e.what(), kHeadlessHint);
        return 1;
    }
    options.window = true;
    std::unique_ptr<SpeechSink> speech;
    if (options.speak) {
        speech = MakeSpeechDispatcher(error);
        if (!speech) std::fprintf(stderr, "velunis: no speech: %s\n", error.c_str());
        error.clear();
        frontend->SpeakThrough(speech.get());
    }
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

}  // namespace
