/*
 * Runs the program from a set of options and writes the requested dumps of its final screen and
 * state. The headless path parses the key script first, builds the front end, platform and program
 * state on top of each other, runs, and then dumps. It returns 0 on success and 2 when the script
 * or a dump fails, with the reason in the error string.
 */
#include "run.h"

#include <fstream>
#include <sstream>

#include "platform/headless/headless_frontend.h"
#include "platform/headless/screen_dump.h"
#include "state/startup.h"
#include "state/state_dump.h"

namespace velunis {

PlatformOptions PlatformOptionsOf(const RunOptions& o) {
    PlatformOptions p;
    p.adapter = o.adapter;
    p.low_memory = o.low_memory;
    p.printer_path = o.printer_path;
    return p;
}

void RunOn(Velunis& v, const RunOptions& options) {
    try {
        RunProgram(v, options.tail);
    } catch (const RunEnded&) {
        // The key script ran out or the window was closed.
    }
}

// An empty path skips its dump. The first failure returns at once, so the dumps after it are not
// attempted.
bool WriteDumps(Velunis& v, const RunOptions& o, std::string& error) {
    if (!o.screen_text_path.empty()) {
        std::ofstream out(o.screen_text_path, std::ios::binary);
        out << ScreenText(v.io.Screen());
        // A stream that failed to open also fails this test, so opening needs no check of its own.
        if (!out) {
            error = "cannot write " + o.screen_text_path;
            return false;
        }
    }
    if (!o.screenshot_path.empty() && !WriteScreenshot(v.io.Screen(), o.screenshot_path)) {
        error = "cannot write " + o.screenshot_path;
        return false;
    }
    if (!o.state_path.empty()) {
        std::ofstream out(o.state_path, std::ios::binary);
        out << StateJson(v).dump(1) << '\n';
        if (!out) {
            error = "cannot write " + o.state_path;
            return false;
        }
    }
    return true;
}

int RunHeadless(const RunOptions& o, std::string& error) {
    std::vector<ScriptKey> keys;
    if (!o.keys_path.empty()) {
        std::ifstream in(o.keys_path, std::ios::binary);
        if (!in) {
            error = o.keys_path + ": cannot read the key script";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        try {
            keys = ParseKeyScript(text.str());
        } catch (const KeyScriptError& e) {
            // Gives path:line:column: message, the position coming from the parser's exception.
            error = o.keys_path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.what();
            return 2;
        }
    }
    HeadlessFrontend frontend(std::move(keys));
    Platform platform(frontend, PlatformOptionsOf(o));
    // Velunis keeps a reference to the platform, which therefore has to be declared first and
    // outlive it.
    Velunis v(platform);
    RunOn(v, o);
    return WriteDumps(v, o, error) ? 0 : 2;
}

}  // namespace velunis
