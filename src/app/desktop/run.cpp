// SPDX-License-Identifier: GPL-2.0-or-later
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
#include "app/desktop/documents_folder.h"
#include "core/fault_handling.h"
#include "app/desktop/state_dump.h"
#include "platform/text_out.h"
#include "ui/boxes.h"

namespace velunis {

PlatformOptions PlatformOptionsOf(const RunOptions& o) {
    PlatformOptions p;
    p.adapter = o.adapter;
    p.low_memory = o.low_memory;
    p.printer_path = o.printer_path;
    return p;
}

namespace {

// In the window, the prompt line says where a job's PDF went until a key
// is pressed.
void ShowPdfPlace(Velunis& v, const std::string& pdf) {
    const int width = v.state.ScreenMode == 1 ? 39 : 79;
    const std::string lead = "Imprès a ";
    const std::string text = lead + ShownPath(pdf, static_cast<size_t>(width) - lead.size());
    const int row = v.state.TextRows;
    WriteAt(v.io, row, 1, std::string(static_cast<size_t>(width), ' '));
    WriteAt(v.io, row, 1, text);
    WaitKey(v);
    WriteAt(v.io, row, 1, std::string(static_cast<size_t>(width), ' '));
}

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
    // one file per job in the user's documents folder.
    std::optional<PdfJobWriter> pdf;
    if (!options.pdf_path.empty()) {
        pdf = PdfJobWriter::OneFile(options.pdf_path);
    } else if (options.window && options.printer_path.empty()) {
        pdf = PdfJobWriter::FilePerJob(DocumentsFolder());
    }
    if (pdf) {
        io.print_job_ended = [&pdf, &v, &options, handled = size_t{0}](Platform& platform) mutable {
            std::string pdf_error;
            const std::string_view sent = platform.PrinterPort().Sent();
            const bool new_bytes = sent.size() > handled;
            handled = sent.size();
            if (!pdf->JobEnded(sent, pdf_error)) {
                std::fprintf(stderr, "velunis: %s\n", pdf_error.c_str());
            } else if (options.window && new_bytes) {
                ShowPdfPlace(v, pdf->LastPdf());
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
    // A job cut short by the end of the run (the window closed while a
    // message waited) still has its bytes on paper.
    if (pdf) {
        std::string pdf_error;
        if (!pdf->JobEnded(io.PrinterPort().Sent(), pdf_error)) std::fprintf(stderr, "velunis: %s\n", pdf_error.c_str());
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
