// velunis: command line, choice of the front-end, the run.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/command_line.h"
#include "app/desktop/run.h"

#ifdef VELUNIS_HAS_WINDOW
#include "platform/window/window_frontend.h"
#endif

int main(int argc, char** argv) {
    using namespace velunis;
    std::vector<std::string> args(argv + 1, argv + argc);
    RunOptions options;
    try {
        options = ParseCommandLine(args);
    } catch (const CommandLineError& e) {
        std::fprintf(stderr, "velunis: command line, argument %d: %s\n%s", e.argument, e.what(), UsageText());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("velunis %s\n", VELUNIS_VERSION);
        return 0;
    }
    if (options.headless) {
        std::vector<std::string> errors;
        const int status = RunHeadless(options, errors);
        for (const std::string& e : errors) std::fprintf(stderr, "velunis: %s\n", e.c_str());
        return status;
    }
    if (std::string error; !CheckDistinctFiles(options, error)) {
        std::fprintf(stderr, "velunis: %s\n", error.c_str());
        return 2;
    }
#ifdef VELUNIS_HAS_WINDOW
    WindowOptions window;
    window.pace_ms_per_column = options.pace_ms;
    std::unique_ptr<Frontend> frontend;
    try {
        frontend = MakeWindowFrontend(window);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velunis: cannot open the window: %s\n", e.what());
        return 1;
    }
    options.window = true;
    Platform platform(*frontend, PlatformOptionsOf(options));
    Velunis v(platform);
    // A job that failed was shown as a printer failure; the messages say why.
    for (const std::string& e : RunOn(v, options)) std::fprintf(stderr, "velunis: %s\n", e.c_str());
    return 0;
#else
    std::fprintf(stderr, "velunis: built without the window; use --headless\n");
    return 2;
#endif
}
