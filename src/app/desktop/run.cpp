#include "app/desktop/run.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/headless/headless_frontend.h"
#include "output/pdf/pdf_output.h"
#include "platform/headless/screen_dump.h"
#include "platform/print_screen.h"
#include "platform/shell/shell_session.h"
#include "app/startup.h"
#include "core/fault_handling.h"
#include "app/desktop/state_dump.h"

namespace velunis {

PlatformOptions PlatformOptionsOf(const RunOptions& o) {
    PlatformOptions p;
    p.adapter = o.adapter;
    p.low_memory = o.low_memory;
    p.printer_path = o.printer_path;
    return p;
}

namespace {

// The message for an exception that escaped the program.
std::string EscapedError() {
    try {
        throw;
    } catch (const Continuation& c) {
        return std::string("a fault's continuation to ") + c.Point() + " was not caught";
    } catch (const std::exception& e) {
        return std::string("unexpected error: ") + e.what();
    } catch (...) {
        return "unexpected error of an unknown kind";
    }
}

}  // namespace

bool RunOn(Velunis& v, const RunOptions& options, std::string& error) {
    Platform& io = v.io;
    io.print_screen = PrintScreenEscP;
    if (options.run_shell) io.shell = RunShellSession;
    // Print jobs as PDF: into --pdf PATH, or in the window without a printer
    // one file per job in the current folder.
    std::optional<PdfJobWriter> pdf;
    if (!options.pdf_path.empty()) {
        pdf = PdfJobWriter::OneFile(options.pdf_path);
    } else if (options.window && options.printer_path.empty()) {
        pdf = PdfJobWriter::FilePerJob();
    }
    if (pdf) {
        io.print_job_ended = [&pdf](Platform& platform) {
            std::string pdf_error;
            if (!pdf->JobEnded(platform.PrinterPort().Sent(), pdf_error)) {
                std::fprintf(stderr, "velunis: %s\n", pdf_error.c_str());
            }
        };
    }
    bool finished = true;
    try {
        RunProgram(v, options.tail);
    } catch (const RunEnded&) {
        // The key script ran out or the window was closed.
    } catch (...) {
        error = "the run stopped: " + EscapedError();
        finished = false;
    }
    io.print_job_ended = nullptr;
    return finished;
}

bool WriteDumps(Velunis& v, const RunOptions& o, std::string& error) {
    if (!o.screen_text_path.empty()) {
        std::ofstream out(o.screen_text_path, std::ios::binary);
        out << ScreenText(v.io.Screen());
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
            error = o.keys_path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.what();
            return 2;
        }
    }
    HeadlessFrontend frontend(std::move(keys));
    return RunAndDump(frontend, o, error);
}

int RunAndDump(Frontend& frontend, const RunOptions& o, std::string& error) {
    Platform platform(frontend, PlatformOptionsOf(o));
    Velunis v(platform);
    const bool finished = RunOn(v, o, error);
    std::string dump_error;
    const bool dumped = WriteDumps(v, o, dump_error);
    if (!finished) {
        if (!dumped) error += "; " + dump_error;
        return kRunFailedStatus;
    }
    if (!dumped) {
        error = dump_error;
        return 2;
    }
    return 0;
}

}  // namespace velunis
