// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/desktop/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <utility>

#include "output/pdf/escp_pdf.h"
#include "platform/window/window_entry.h"

namespace velunis {

namespace {

// The folder of the running program.
std::string ProgramFolder() {
    std::array<char, PATH_MAX> path{};
    // readlink adds no terminating zero; the string below is built from the length it returns.
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return ".";
    const std::string program(path.data(), static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? "." : program.substr(0, slash);
}

// The entry `symbol` of the module `file`, or null with `error` set.
void* ModuleEntry(const char* file, const char* symbol, std::string& error) {
    const std::string folder = ProgramFolder();
    void* module = nullptr;
    for (const char* relative : {"", "/" VELUNIS_MODULE_DIR_FROM_BIN}) {
        const std::string path = folder + relative + "/" + file;
        // RTLD_NOW resolves the module's functions here, so a missing one is a load error now and
        // not a crash in the middle of the run.
        module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr) break;
        // The reason worth giving: a module that is there and fails to load.
        const char* why = dlerror();
        // The first failure is kept unless a later file exists. If the module is absent beside the
        // program but broken in the installed folder, the second reason wins; if it is absent from
        // both, the first stays. This relies on `error` being empty on entry.
        if (error.empty() || access(path.c_str(), F_OK) == 0) error = why != nullptr ? why : path;
    }
    if (module == nullptr) {
        error = std::string(file) + " cannot be loaded: " + error;
        return nullptr;
    }
    // The first folder may have left a reason here although the second one loaded.
    error.clear();
    void* entry = dlsym(module, symbol);
    if (entry == nullptr) error = std::string(file) + " has no " + symbol;
    return entry;
}

}  // namespace

std::unique_ptr<Frontend> OpenWindowModule(const WindowOptions& options, std::string& error) {
    error.clear();
    const auto open = reinterpret_cast<VelunisOpenWindow>(ModuleEntry("velunis-window.so", kVelunisOpenWindowName, error));
    if (open == nullptr) return nullptr;
    // The caller owns the front-end. The module is not closed, so the code behind the object stays
    // mapped while it lives.
    return std::unique_ptr<Frontend>(open(&options, &error));
}

PdfRenderer ModulePdfRenderer() {
    // Shared by the two functions of the renderer, loaded once.
    struct Loaded {
        // Set before the attempt, so a failed load is not repeated: each later job gets the same
        // stored reason.
        bool tried = false;
        PdfRenderFunctions functions{};
        std::string error;
        bool Load() {
            if (!tried) {
                tried = true;
                using Entry = void (*)(PdfRenderFunctions*);
                const auto entry = reinterpret_cast<Entry>(ModuleEntry("velunis-pdf.so", kVelunisPdfFunctionsName, error));
                if (entry != nullptr) entry(&functions);
            }
            // A null one_job covers both a module that did not load and an entry that did not fill
            // it in.
            return functions.one_job != nullptr;
        }
    };
    // Both lambdas hold this pointer, so the state outlives this function, and copies of the
    // renderer share a single load.
    auto loaded = std::make_shared<Loaded>();
    PdfRenderer renderer;
    renderer.one_job = [loaded](std::string_view bytes, const std::string& path, std::string& error) {
        if (!loaded->Load()) {
            error = loaded->error;
            return false;
        }
        return loaded->functions.one_job(bytes, path, error);
    };
    renderer.jobs = [loaded](std::span<const std::string_view> jobs, const std::string& path, std::string& error) {
        if (!loaded->Load()) {
            error = loaded->error;
            return false;
        }
        return loaded->functions.jobs(jobs, path, error);
    };
    return renderer;
}

}  // namespace velunis
