// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for the ESC/P-to-PDF renderer: any byte stream, commands
// cut off anywhere included, gives a PDF in memory or a reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "output/pdf/escp_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string pdf;
    std::string error;
    if (velunis::RenderEscPToPdfBytes(std::string_view(reinterpret_cast<const char*>(data), size), pdf, error)) {
        if (pdf.rfind("%PDF-", 0) != 0) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
