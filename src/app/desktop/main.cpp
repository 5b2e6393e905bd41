// SPDX-License-Identifier: GPL-2.0-or-later
// velunis: command line, choice of the front-end, the run.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/desktop/command_line.h"
#include "app/desktop/job_pdfs.h"
#include "app/desktop/program_start.h"
#include "app/desktop/run.h"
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

int Run(velunis::RunOptions& options, char** /*argv*/) {
    using namespace velunis;
    std::string error;
    if (!options.worksheet_path.empty()) {
        const int status = RunWorksheet(options, error);
        if (status != 0) std::fprintf(stderr, "velunis: %s\n", error.c_str());
        return status;
    }
    if (options.headless) return RunHeadlessReported(options, JobPdfsOf);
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
    if (!RunOn(v, options, JobPdfsOf, error)) {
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

int main(int argc, char** argv) { return velunis::StartProgram(argc, argv, Run); }
