// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/web/web_services.h"

#include <ctime>
#include <string>

#include "output/escp_layout.h"
#include "output/pdf_writer.h"
#include "platform/cp437.h"
#include "platform/web/web_frontend.h"

namespace velunis {

// Provides the page's message screens and its PDF downloads. Both screens wait for a key and then
// read it, so it is not left for the next screen. JobEnded converts only what the printer received
// since the previous job.
void ShowNoShell(Platform& io) {
    io.WriteText(Cp437("El navegador no pot obrir l'intèrpret d'ordres."), true);
    io.WriteText(Cp437("Premeu una tecla per tornar."), true);
    io.AwaitKey();
    io.ReadKey();
}

void ShowProgramEnded(Platform& io) {
    io.SetScreenMode(kTextMode);
    io.SetColour(7, 0);
    io.ClearScreen();
    io.WriteText(Cp437("El programa s'ha acabat. Premeu una tecla per tornar a començar."), true);
    io.AwaitKey();
    io.ReadKey();
}

void PdfDownloads::JobEnded(std::string_view printer_bytes_so_far) {
    // Without new bytes no file is offered. If 500 bytes were rendered and 800 have now arrived,
    // the job is the last 300.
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
