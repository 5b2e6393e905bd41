// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/desktop/worksheet_run.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/worksheet/worksheet_documents.h"
#include "app/worksheet/worksheet_parser.h"
#include "output/pdf/escp_pdf.h"
#include "output/print_date.h"
#include "platform/output_file.h"

namespace velunis {

namespace {

constexpr std::streamsize kMaxWorksheetBytes = 1 << 20;

bool ReadWorksheet(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    if (static_cast<std::streamsize>(text.size()) > kMaxWorksheetBytes) {
        error = path + ": a worksheet is at most 1 MB";
        return false;
    }
    return true;
}

std::time_t MadeAt() { return SourceDateEpoch().value_or(std::time(nullptr)); }

}  // namespace

int RunWorksheet(const RunOptions& o, std::string& error) {
    if (!o.pdf_path.empty() && !o.student_pdf_path.empty() && SameFile(o.pdf_path, o.student_pdf_path)) {
        error = "--pdf " + o.pdf_path + " and --student-pdf " + o.student_pdf_path + " name the same file";
        return 2;
    }
    std::string text;
    if (!ReadWorksheet(o.worksheet_path, text, error)) return 2;
    WorksheetDocuments documents;
    std::string title;
    try {
        title = ParseWorksheet(text).title;
        documents = WorksheetDocumentsOf(text);
    } catch (const WorksheetError& e) {
        error = o.worksheet_path + ", " + WorksheetErrorText(e);
        return 2;
    }
    if (title.empty()) title = "Fitxa";
    const std::time_t made = MadeAt();
    // Both PDFs are made before either is written: all or nothing.
    std::string key_pdf;
    std::string sheet_pdf;
    const std::string_view key_job = documents.key;
    const std::string_view sheet_job = documents.sheet;
    if (!RenderEscPJobsToPdfBytes({&key_job, 1}, PdfInfo{"Velunis: " + title + ", solucionari", made}, key_pdf,
                                  error) ||
        !RenderEscPJobsToPdfBytes({&sheet_job, 1}, PdfInfo{"Velunis: " + title, made}, sheet_pdf, error)) {
        return 2;
    }
    bool written = true;
    std::string one;
    if (!o.pdf_path.empty() && !WriteOutputFile(o.pdf_path, key_pdf, one)) {
        error = one;
        written = false;
    }
    if (!o.student_pdf_path.empty() && !WriteOutputFile(o.student_pdf_path, sheet_pdf, one)) {
        error += (error.empty() ? "" : "\n") + one;
        written = false;
    }
    return written ? 0 : 2;
}

}  // namespace velunis
