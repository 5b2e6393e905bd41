// SPDX-License-Identifier: GPL-2.0-or-later
#include "output/pdf/pdf_output.h"

#include <ctime>
#include <filesystem>

#include "output/pdf/escp_pdf.h"
#include "platform/output_file.h"

namespace velunis {

// Decides when print jobs become PDFs and which file they go to. JobEnded takes the bytes past
// rendered_ as the new job, so callers must pass the whole output of the run, which may only grow.
// With a file per job it renders that part alone under a fresh name; with one file it notes where
// the job ends and renders all jobs again, or leaves that to RunEnded when the output can be
// written only once.
std::string TimestampedPdfName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("velunis-") + stamp + ".pdf";
}

PdfJobWriter PdfJobWriter::OneFile(std::string path) { return PdfJobWriter(true, std::move(path)); }

PdfJobWriter PdfJobWriter::FilePerJob(std::string folder) { return PdfJobWriter(false, std::move(folder)); }

PdfJobWriter PdfJobWriter::FilePerJob(std::function<std::string()> find_folder) {
    PdfJobWriter writer(false, {});
    writer.find_folder_ = std::move(find_folder);
    return writer;
}

bool PdfJobWriter::WriteJobFile(std::string_view job, std::string& error) {
    if (find_folder_) {
        place_ = find_folder_();
        find_folder_ = nullptr;
    }
    std::string pdf;
    if (!RenderEscPToPdfBytes(job, pdf, error)) {
        error = PathForMessage((std::filesystem::path(place_) / TimestampedPdfName()).string()) + ": " + error;
        return false;
    }
    // Jobs of this run, and of other runs, within one second get names of
    // their own: the file is made without replacing anything.
    return WriteNewFile(place_, TimestampedPdfName(), pdf, last_pdf_, error);
}

bool PdfJobWriter::JobEnded(std::string_view printer_bytes_so_far, std::string& error) {
    if (printer_bytes_so_far.empty()) empty_job_ = true;
    if (printer_bytes_so_far.size() <= rendered_) return true;
    if (!one_file_) {
        const std::string_view job = printer_bytes_so_far.substr(rendered_);
        rendered_ = printer_bytes_so_far.size();
        return WriteJobFile(job, error);
    }
    job_ends_.push_back(printer_bytes_so_far.size());
    rendered_ = printer_bytes_so_far.size();
    last_pdf_ = place_;
    if (!OutputCanBeRewritten(place_)) {
        waiting_ = true;
        return true;
    }
    return WriteJobs(printer_bytes_so_far, error);
}

bool PdfJobWriter::WriteJobs(std::string_view printer_bytes, std::string& error) const {
    std::vector<std::string_view> jobs;
    size_t start = 0;
    // Each job starts where the one before ended: ends of 100 and 250 give bytes 0 to 99 and 100
    // to 249.
    for (const size_t end : job_ends_) {
        jobs.push_back(printer_bytes.substr(start, end - start));
        start = end;
    }
    return RenderEscPJobsToPdf(jobs, place_, error);
}

bool PdfJobWriter::RunEnded(std::string_view printer_bytes, std::string& error) {
    // A job the end of the run cut short (the window closed while the job
    // waited for a key) is put on paper with what it had sent.
    if (printer_bytes.empty()) {
        if (!one_file_ || !empty_job_) return true;
        error = PathForMessage(place_) + ": not written: the printer failed before the print job sent anything";
        return false;
    }
    if (!JobEnded(printer_bytes, error)) return false;
    if (!waiting_) return true;
    waiting_ = false;
    return WriteJobs(printer_bytes, error);
}

}  // namespace velunis
