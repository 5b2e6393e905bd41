#include "app/desktop/run.h"

#include <optional>
#include <utility>

#include "platform/headless/headless_frontend.h"
#include "output/pdf/pdf_output.h"
#include "platform/headless/screen_dump.h"
#include "platform/output_file.h"
#include "platform/print_screen.h"
#include "platform/shell/shell_session.h"
#include "app/startup.h"
#include "app/desktop/state_dump.h"

namespace velunis {

PlatformOptions PlatformOptionsOf(const RunOptions& o) {
    PlatformOptions p;
    p.adapter = o.adapter;
    p.low_memory = o.low_memory;
    p.printer_path = o.printer_path;
    return p;
}

bool CheckDistinctFiles(const RunOptions& o, std::string& error) {
    const std::pair<const char*, const std::string*> files[] = {
        {"--keys", &o.keys_path},        {"--printer", &o.printer_path},         {"--pdf", &o.pdf_path},
        {"--screen-text", &o.screen_text_path}, {"--screenshot", &o.screenshot_path}, {"--state", &o.state_path},
    };
    for (size_t i = 0; i < std::size(files); ++i) {
        for (size_t k = i + 1; k < std::size(files); ++k) {
            const std::string& a = *files[i].second;
            const std::string& b = *files[k].second;
            if (a.empty() || b.empty() || !SameFile(a, b)) continue;
            error = std::string(files[i].first) + " " + a + " and " + files[k].first + " " + b +
                    " name the same file";
            return false;
        }
    }
    return true;
}

std::vector<std::string> RunOn(Velunis& v, const RunOptions& options) {
    Platform& io = v.io;
    io.print_screen = PrintScreenEscP;
    if (options.run_shell) io.shell = RunShellSession;
    std::vector<std::string> errors;
    // Print jobs as PDF: into --pdf PATH, or in the window without a printer
    // one file per job in the current folder.
    std::optional<PdfJobWriter> pdf;
    if (!options.pdf_path.empty()) {
        pdf = PdfJobWriter::OneFile(options.pdf_path);
    } else if (options.window && options.printer_path.empty()) {
        pdf = PdfJobWriter::FilePerJob();
    }
    if (pdf) {
        io.print_job_ended = [&pdf, &errors](Platform& platform) {
            std::string error;
            if (pdf->JobEnded(platform.PrinterPort().Sent(), error)) return true;
            errors.push_back(error);
            return false;
        };
    }
    try {
        RunProgram(v, options.tail);
    } catch (const RunEnded&) {
        // The key script ran out or the window was closed.
    }
    io.print_job_ended = nullptr;
    if (pdf) {
        std::string error;
        if (!pdf->RunEnded(io.PrinterPort().Sent(), error)) errors.push_back(error);
    }
    if (!io.PrinterPort().Error().empty()) errors.insert(errors.begin(), io.PrinterPort().Error());
    return errors;
}

bool WriteDumps(Velunis& v, const RunOptions& o, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    std::string error;
    if (!o.screen_text_path.empty() && !WriteOutputFile(o.screen_text_path, ScreenText(v.io.Screen()), error)) {
        errors.push_back(error);
    }
    if (!o.screenshot_path.empty() && !WriteScreenshot(v.io.Screen(), o.screenshot_path, error)) {
        errors.push_back(error);
    }
    if (!o.state_path.empty() && !WriteOutputFile(o.state_path, StateJson(v).dump(1) + "\n", error)) {
        errors.push_back(error);
    }
    return errors.size() == before;
}

int RunHeadless(const RunOptions& o, std::vector<std::string>& errors) {
    std::string error;
    if (!CheckDistinctFiles(o, error)) {
        errors.push_back(error);
        return 2;
    }
    KeyScript keys;
    if (!o.keys_path.empty()) {
        std::string text;
        if (!ReadKeyScriptFile(o.keys_path, text, error)) {
            errors.push_back(error);
            return 2;
        }
        try {
            keys = KeyScript(std::move(text));
        } catch (const KeyScriptError& e) {
            errors.push_back(o.keys_path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.what());
            return 2;
        }
    }
    HeadlessFrontend frontend(std::move(keys));
    Platform platform(frontend, PlatformOptionsOf(o));
    Velunis v(platform);
    errors = RunOn(v, o);
    WriteDumps(v, o, errors);
    return errors.empty() ? 0 : 2;
}

}  // namespace velunis
