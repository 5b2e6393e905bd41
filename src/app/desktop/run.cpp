// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/desktop/run.h"

#include <cstdio>
#include <exception>
#include <new>
#include <utility>
#include <string>

#include "platform/headless/headless_frontend.h"
#include "platform/headless/screen_dump.h"
#include "platform/output_file.h"
#include "platform/shell/shell_session.h"
#include "app/startup.h"
#include "app/desktop/memory_reserve.h"
#include "core/fault_handling.h"
#include "app/desktop/state_dump.h"

namespace velunis {

// Takes a run from its options to an exit status. RunHeadless reads the key script, RunAndDump
// builds the platform and the program, RunOn runs it with a hook for print jobs, and
// WriteDumpsInMemory then writes screen and state. Failures travel two ways: `error` with a false
// result for a run that stopped, and `failed` for outputs that could not be written, which do not
// stop it. RunAndDump joins both into one text and chooses the status. The windowed program calls
// the shorter RunOn itself, so it gets no dumps from here.
PlatformOptions PlatformOptionsOf(const RunOptions& o) {
    PlatformOptions p;
    p.adapter = o.adapter;
    p.low_memory = o.low_memory;
    p.printer_path = o.printer_path;
    return p;
}

namespace {

// Puts newlines between messages and none at the end; RunHeadlessReported splits the text at them
// again.
void AddLine(std::string& text, const std::string& line) {
    if (!text.empty()) text += '\n';
    text += line;
}

constexpr const char* kOutOfMemory = "out of memory";

// The message for an exception that escaped the program.
std::string EscapedError() {
    try {
        // Rethrows the exception being handled to sort it by type, so this may only be called from
        // inside a catch block: with none in flight, `throw;` ends the program. bad_alloc is
        // caught before std::exception, its base, which would otherwise take it.
        throw;
    } catch (const Continuation& c) {
        return std::string("a fault's continuation to ") + c.Point() + " was not caught";
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::exception& e) {
        return std::string("unexpected error: ") + e.what();
    } catch (...) {
        return "unexpected error of an unknown kind";
    }
}

}  // namespace

bool CheckDistinctFiles(const RunOptions& o, std::string& error) {
    const std::pair<const char*, const std::string*> files[] = {
        {"--keys", &o.keys_path},
        {"--printer", &o.printer_path},
        {"--pdf", &o.pdf_path},
        {"--screen-text", &o.screen_text_path},
        {"--screenshot", &o.screenshot_path},
        {"--state", &o.state_path},
    };
    for (size_t i = 0; i < std::size(files); ++i) {
        for (size_t k = i + 1; k < std::size(files); ++k) {
            const std::string& a = *files[i].second;
            const std::string& b = *files[k].second;
            // An empty path is an option not given, and two of those are no clash.
            if (a.empty() || b.empty() || !SameFile(a, b)) continue;
            error = std::string(files[i].first) + " " + a + " and " + files[k].first + " " + b + " name the same file";
            return false;
        }
    }
    return true;
}

bool RunOn(Velunis& v, const RunOptions& options, JobPdfsFor pdfs, std::string& error,
           std::vector<std::string>& failed) {
    Platform& io = v.io;
    // When run_shell is off, the platform's shell hook is left as it was.
    if (options.run_shell) io.shell = RunShellSession;
    // The print jobs' PDFs the options ask for, from a program that makes them.
    const std::unique_ptr<JobPdfs> pdf = pdfs != nullptr ? pdfs(options) : nullptr;
    if (pdf) {
        // False makes the job a printer that fails.
        io.print_job_ended = [&pdf, &v, &failed](Platform&) {
            std::string pdf_error;
            if (pdf->JobEnded(v, pdf_error)) return true;
            // The reason is kept here for the end of the run, as the hook can only answer true or
            // false.
            failed.push_back(pdf_error);
            return false;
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
    // The hook refers to locals of this function, while the platform lives on in the caller; left
    // in place, it would point at dead objects after the return.
    io.print_job_ended = nullptr;
    // A job cut short by the end of the run (the window closed while a
    // message waited) still has its bytes on paper; a stream gets its PDF.
    if (pdf) {
        std::string pdf_error;
        try {
            if (!pdf->RunEnded(io.PrinterPort().Sent(), pdf_error)) failed.push_back(pdf_error);
        } catch (const std::bad_alloc&) {
            // A run that had already stopped keeps its first reason.
            if (finished) error = std::string("the run stopped: ") + kOutOfMemory;
            finished = false;
        }
    }
    // The printer's own error goes ahead of the PDF failures already collected.
    if (!io.PrinterPort().Error().empty()) failed.insert(failed.begin(), io.PrinterPort().Error());
    return finished;
}

bool RunOn(Velunis& v, const RunOptions& options, JobPdfsFor pdfs, std::string& error) {
    std::vector<std::string> failed;
    const bool finished = RunOn(v, options, pdfs, error, failed);
    for (const std::string& f : failed) std::fprintf(stderr, "velunis: %s\n", f.c_str());
    return finished;
}

bool WriteDumps(Velunis& v, const RunOptions& o, std::vector<std::string>& failed) {
    // `failed` may already hold messages from the run, so only growth counts as a failure of these
    // dumps.
    const size_t before = failed.size();
    WriteDumpsInMemory(v, o, failed);
    return failed.size() == before;
}

bool WriteDumpsInMemory(Velunis& v, const RunOptions& o, std::vector<std::string>& failed) {
    // Each dump on its own: one that finds no memory leaves the others. A
    // dump starts only with room for all it makes, as the JSON library's
    // destructors end the program when they find none.
    constexpr size_t kDumpRoom = size_t{2} << 20;
    bool memory = true;
    const auto dump = [&](const std::string& path, const auto& write) {
        if (path.empty()) return;
        std::string error;
        try {
            // The run or an earlier dump may have spent the reserve, so it is taken back before
            // each dump. The room tested next is then on top of it.
            ArmMemoryReserve();
            // Caught just below, so too little room gives the same message as an allocation that
            // fails during the write.
            if (!HaveRoomFor(kDumpRoom)) throw std::bad_alloc();
            if (!write(error)) failed.push_back(error);
        } catch (const std::bad_alloc&) {
            failed.push_back(PathForMessage(path) + ": not written: out of memory");
            memory = false;
        }
    };
    dump(o.screen_text_path,
         [&](std::string& error) { return WriteOutputFile(o.screen_text_path, ScreenText(v.io.Screen()), error); });
    dump(o.screenshot_path,
         [&](std::string& error) { return WriteScreenshot(v.io.Screen(), o.screenshot_path, error); });
    dump(o.state_path, [&](std::string& error) { return WriteOutputFile(o.state_path, StateJsonText(v), error); });
    return memory;
}

int RunAndDump(Frontend& frontend, const RunOptions& o, JobPdfsFor pdfs, std::string& error) {
    // The program is built on the platform, so it is declared after it and destroyed before it.
    Platform platform(frontend, PlatformOptionsOf(o));
    Velunis v(platform);
    std::vector<std::string> failed;
    bool finished = RunOn(v, o, pdfs, error, failed);
    // The dumps come first in the condition so that they are written for a stopped run too; with
    // the operands swapped, `finished` being false would skip them. An earlier reason in `error`
    // is not replaced.
    if (!WriteDumpsInMemory(v, o, failed) && finished) {
        error = std::string("the run stopped: ") + kOutOfMemory;
        finished = false;
    }
    for (const std::string& f : failed) AddLine(error, f);
    if (!finished) return kRunFailedStatus;
    // A finished run whose printer failed gives 2; a stopped run gives kRunFailedStatus even if
    // outputs failed as well.
    return failed.empty() ? 0 : 2;
}

namespace {
int RunHeadlessOnce(const RunOptions& o, JobPdfsFor pdfs, std::string& error);
}  // namespace

int RunHeadless(const RunOptions& o, JobPdfsFor pdfs, std::string& error) {
    try {
        return RunHeadlessOnce(o, pdfs, error);
    } catch (const std::bad_alloc&) {
        // Before the program was there to dump: every dump is missing.
        error = std::string("the run stopped: ") + kOutOfMemory;
        // Only dumps that were asked for are listed: with just --state s.json, one line about
        // s.json follows the reason.
        for (const std::string* path : {&o.screen_text_path, &o.screenshot_path, &o.state_path}) {
            if (!path->empty()) AddLine(error, PathForMessage(*path) + ": not written: out of memory");
        }
        return kRunFailedStatus;
    }
}

namespace {

int RunHeadlessOnce(const RunOptions& o, JobPdfsFor pdfs, std::string& error) {
    // Checked before the run opens anything, since an output with the key script's name would
    // write over it.
    if (!CheckDistinctFiles(o, error)) return 2;
    KeyScript keys;
    if (!o.keys_path.empty()) {
        std::string text;
        if (!ReadKeyScriptFile(o.keys_path, text, error)) return 2;
        try {
            keys = KeyScript(std::move(text));
        } catch (const KeyScriptError& e) {
            // Gives the place in the file:line:column form, for instance "keys.txt:3:7: " and then
            // the reason.
            error = o.keys_path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.what();
            return 2;
        }
    }
    HeadlessFrontend frontend(std::move(keys));
    return RunAndDump(frontend, o, pdfs, error);
}

}  // namespace

}  // namespace velunis
