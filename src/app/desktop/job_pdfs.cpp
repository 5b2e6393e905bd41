// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/desktop/job_pdfs.h"

#include <functional>
#include <string>
#include <utility>

#include "app/desktop/documents_folder.h"
#include "output/pdf/pdf_output.h"
#include "platform/text_out.h"
#include "ui/boxes.h"

namespace velunis {

namespace {

// In the window, the prompt line says where a job's PDF went until a key
// is pressed.
void ShowPdfPlace(Velunis& v, const std::string& pdf) {
    const int width = v.state.ScreenMode == 1 ? 39 : 79;
    const std::string lead = "Imprès a ";
    // size() counts bytes and "è" takes two in UTF-8, so at width 79 the path gets 79 - 10 = 69
    // characters.
    const std::string text = lead + ShownPath(pdf, static_cast<size_t>(width) - lead.size());
    const int row = v.state.TextRows;
    // The row is blanked first, or the end of a longer text already there would show after this
    // one.
    WriteAt(v.io, row, 1, std::string(static_cast<size_t>(width), ' '));
    WriteAt(v.io, row, 1, text);
    WaitKey(v);
    WriteAt(v.io, row, 1, std::string(static_cast<size_t>(width), ' '));
}

// Fits a PdfJobWriter to the hooks that RunOn calls, and adds the window's message about where the
// PDF went.
class CairoJobPdfs : public JobPdfs {
public:
    CairoJobPdfs(PdfJobWriter writer, bool window) : writer_(std::move(writer)), window_(window) {}

    bool JobEnded(Velunis& v, std::string& error) override {
        const std::string_view sent = v.io.PrinterPort().Sent();
        // Sent() covers the whole run, so only growth shows that this job printed something: with
        // handled_ at 500 and 500 bytes sent, no message appears.
        const bool new_bytes = sent.size() > handled_;
        // Updated before the write, so that bytes of a job that fails do not count as new at the
        // next one.
        handled_ = sent.size();
        if (!writer_.JobEnded(sent, error)) return false;
        if (window_ && new_bytes) ShowPdfPlace(v, writer_.LastPdf());
        return true;
    }
    bool RunEnded(std::string_view printer_bytes, std::string& error) override {
        return writer_.RunEnded(printer_bytes, error);
    }

private:
    PdfJobWriter writer_;
    bool window_;
    size_t handled_ = 0;
};

}  // namespace

std::unique_ptr<JobPdfs> JobPdfsOf(const RunOptions& options) {
    // An explicit path comes first, in the window too; options.window then only decides whether
    // the message is shown.
    if (!options.pdf_path.empty()) {
        return std::make_unique<CairoJobPdfs>(PdfJobWriter::OneFile(options.pdf_path), options.window);
    }
    if (options.window && options.printer_path.empty()) {
        // Finding the folder runs a program; the window's first picture
        // does not wait for it.
        return std::make_unique<CairoJobPdfs>(PdfJobWriter::FilePerJob(std::function<std::string()>(DocumentsFolder)),
                                              true);
    }
    // With null, RunOn installs no end-of-job hook.
    return nullptr;
}

}  // namespace velunis
