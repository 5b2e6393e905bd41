// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velunis {

// "velunis-YYYYMMDD-HHMMSS.pdf" for the local time now.
std::string TimestampedPdfName();

// Puts the print jobs of a run on paper a person can use: PDFs rendered
// from the printer's ESC/P bytes.
//
// The program calls JobEnded at the end of every print job (also one cut
// short by a printer failure) with everything the printer has received
// in the run so far, i.e. Printer::Sent(). The writer remembers how much
// of that it has already rendered.
//  - OneFile(path), for --pdf PATH: all jobs of the run in PATH, each from
//    a new sheet, the file rewritten after each job; a PATH that takes a
//    file only once (a pipe, a terminal, standard output) gets it at the
//    end of the run (RunEnded).
//  - FilePerJob(folder), the window's default without --printer or --pdf:
//    each job's own bytes in folder/velunis-YYYYMMDD-HHMMSS.pdf, with "-2",
//    "-3", ... before ".pdf" when that name is already taken (by this run or
//    another), made without replacing anything. An empty folder is the
//    current one.
// A run whose jobs all ended before the printer took a byte (a --printer
// that fails at once) has no PDF: RunEnded says so.
class PdfJobWriter {
public:
    static PdfJobWriter OneFile(std::string path);
    static PdfJobWriter FilePerJob(std::string folder = {});
    // The same, the folder asked of `find_folder` at the first job.
    static PdfJobWriter FilePerJob(std::function<std::string()> find_folder);

    // Writes the PDF; false, with `error` set, when it cannot be written
    // (the job's bytes then count as handled all the same). Nothing new
    // since the previous job writes nothing.
    bool JobEnded(std::string_view printer_bytes_so_far, std::string& error);
    // The run is over: writes what waits for it, and the bytes of a job the
    // end cut short; false, with `error`, when that cannot be written.
    bool RunEnded(std::string_view printer_bytes, std::string& error);

    // The PDF the latest job went to; empty before the first.
    const std::string& LastPdf() const { return last_pdf_; }

private:
    PdfJobWriter(bool one_file, std::string place) : one_file_(one_file), place_(std::move(place)) {}
    // File per job: the job's PDF under a name no file has.
    bool WriteJobFile(std::string_view job, std::string& error);
    // One file: every job so far into the PDF.
    bool WriteJobs(std::string_view printer_bytes, std::string& error) const;

    bool one_file_;
    std::string place_;                         // the PDF (one file) or the folder (file per job)
    std::function<std::string()> find_folder_;  // the folder, until it is known
    size_t rendered_ = 0;
    std::vector<size_t> job_ends_;  // one file: where each job's bytes end
    bool waiting_ = false;          // jobs not yet written to a one-time output
    bool empty_job_ = false;        // a job ended before the printer took a byte
    std::string last_pdf_;
};

}  // namespace velunis
