// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/web/web_services.h"

#include <emscripten.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "output/escp_layout.h"
#include "output/pdf_writer.h"
#include "platform/cp437.h"
#include "platform/web/web_frontend.h"

namespace velunis {

namespace {
// clang-format off
// The texts as UTF-8, one a line.
EM_JS(void, page_keep_form, (const char* lines), { Module.velunisPage.keepForm(UTF8ToString(lines)); });
// The size in bytes with the closing zero, so a kept empty string gives 1 and only a missing form
// gives -1.
EM_JS(int, page_kept_form_length, (), {
    const kept = Module.velunisPage.keptForm();
    return kept === null ? -1 : lengthBytesUTF8(kept) + 1;
});
EM_JS(void, page_kept_form, (char* buf, int size), { stringToUTF8(Module.velunisPage.keptForm() || "", buf, size); });
// clang-format on
}  // namespace

// Fields count from 1. Every text gets a line end, even an empty or last one, so
// RestoreFormFromPage can count exactly kFieldCount lines.
void KeepFormInPage(const ProgramState& s) {
    std::string lines;
    for (size_t i = 1; i <= kFieldCount; ++i) lines += Utf8FromCp437(s.FieldText[i]) + "\n";
    page_keep_form(lines.c_str());
}

// Returns false with the state untouched when nothing is kept or the number of lines is wrong;
// fields are written only after both checks.
bool RestoreFormFromPage(ProgramState& s) {
    const int size = page_kept_form_length();
    if (size <= 0) return false;
    std::vector<char> buf(static_cast<size_t>(size));
    page_kept_form(buf.data(), size);
    const std::string lines(buf.data());
    std::vector<std::string> texts;
    // Takes only lines closed by a line end and keeps empty ones: "A\n\nB\n" gives "A", "" and
    // "B".
    for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
        texts.push_back(lines.substr(start, end - start));
    }
    if (texts.size() != kFieldCount) return false;
    // As typed: capitals, within the field's width.
    for (size_t i = 1; i <= kFieldCount; ++i) {
        std::string text = Cp437(texts[i - 1]);
        // Only ASCII letters change; accented CP437 characters lie above 127 and stay as they are.
        for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        // Both columns belong to the field, so 10 to 16 allows 7 characters.
        const int width = s.FieldLastColumn[i] - s.FieldFirstColumn[i] + 1;
        s.FieldText[i] = text.substr(0, static_cast<size_t>(std::max(width, 0)));
    }
    return true;
}

void ShowNoShell(Platform& io) {
    io.WriteText(Cp437("El navegador no pot obrir l'intèrpret d'ordres."), true);
    io.WriteText(Cp437("Premeu una tecla per tornar."), true);
    io.AwaitKey();
    io.ReadKey();
}

// The run may have stopped on a graph, so text mode and colours are set again before clearing.
void ShowProgramEnded(Platform& io) {
    io.SetScreenMode(kTextMode);
    io.SetColour(7, 0);
    io.ClearScreen();
    io.WriteText(Cp437("El programa s'ha acabat. Premeu una tecla per tornar a començar."), true);
    io.AwaitKey();
    io.ReadKey();
}

// The argument grows over the whole run, and rendered_ marks where the last job ended: after 5000
// bytes, a call with 8000 renders only the last 3000. No new bytes means no download. The count
// fits one printer port, so each new Platform needs a new PdfDownloads.
void PdfDownloads::JobEnded(std::string_view printer_bytes_so_far) {
    if (printer_bytes_so_far.size() <= rendered_) return;
    const std::string_view job = printer_bytes_so_far.substr(rendered_);
    rendered_ = printer_bytes_so_far.size();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    OfferDownload(std::string("velunis-") + stamp + ".pdf", PdfOfEscP(job));
}

}  // namespace velunis
