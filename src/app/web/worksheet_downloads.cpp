// SPDX-License-Identifier: GPL-2.0-or-later
// The page's Fitxa button (web/velunis-page.js): a worksheet file becomes
// its answer key and its student sheet as two PDF downloads, or the page
// shows its first mistake.
#include <emscripten.h>

#include <exception>
#include <string>

#include "app/worksheet/worksheet_documents.h"
#include "app/worksheet/worksheet_parser.h"
#include "output/pdf_writer.h"
#include "platform/web/web_frontend.h"

namespace velunis {

namespace {

// clang-format off
// The file the page holds for the program: its name, its size and its bytes.
EM_JS(int, page_worksheet_name_length, (), { return lengthBytesUTF8(Module.velunisPage.worksheet().name) + 1; });
EM_JS(void, page_worksheet_name, (char* buf, int size), {
    stringToUTF8(Module.velunisPage.worksheet().name, buf, size);
});
EM_JS(int, page_worksheet_size, (), { return Module.velunisPage.worksheet().bytes.length; });
EM_JS(void, page_worksheet_bytes, (char* buf), { HEAPU8.set(Module.velunisPage.worksheet().bytes, buf); });
EM_JS(void, page_worksheet_refused, (const char* message), {
    Module.velunisPage.worksheetRefused(UTF8ToString(message));
});
// clang-format on

// As the desktop's --worksheet reads at most.
constexpr int kMaxWorksheetBytes = 1 << 20;

// "fitxa-funcions.txt" gives "fitxa-funcions-solucionari.pdf" and
// "fitxa-funcions.pdf", as the desktop's example names them.
std::string StemOf(const std::string& file_name) {
    const size_t dot = file_name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? file_name : file_name.substr(0, dot);
    return stem.empty() ? "fitxa" : stem;
}

}  // namespace

}  // namespace velunis

// Called by the page while the program waits (for a key, a pause, a
// turn): the exercises run on Velunis instances and in-memory front-ends
// of their own (exercise_runs.h), never on the page's, and nothing on
// their way waits for the browser, so the call ends before the waiting
// program resumes, which finds its state as it left it.
extern "C" EMSCRIPTEN_KEEPALIVE void velunis_worksheet() {
    using namespace velunis;
    std::string name(static_cast<size_t>(page_worksheet_name_length()), '\0');
    page_worksheet_name(name.data(), static_cast<int>(name.size()));
    name.resize(name.find('\0'));
    const int size = page_worksheet_size();
    if (size > kMaxWorksheetBytes) {
        page_worksheet_refused((name + ": una fitxa té com a molt 1 MB").c_str());
        return;
    }
    std::string text(static_cast<size_t>(size), '\0');
    page_worksheet_bytes(text.data());
    try {
        const WorksheetDocuments documents = WorksheetDocumentsOf(text);
        // Both are made before either is offered: all or nothing.
        const std::string key = PdfOfEscP(documents.key);
        const std::string sheet = PdfOfEscP(documents.sheet);
        OfferDownload(StemOf(name) + "-solucionari.pdf", key);
        OfferDownload(StemOf(name) + ".pdf", sheet);
    } catch (const WorksheetError& e) {
        page_worksheet_refused((name + ", " + WorksheetErrorText(e)).c_str());
    } catch (const std::exception& e) {
        page_worksheet_refused((name + ": " + e.what()).c_str());
    }
}
