// SPDX-License-Identifier: GPL-2.0-or-later
// The entry of velunis-pdf.so, the PDF renderer (cairo) as a module the
// program loads at its first print job to a PDF.
#include "output/pdf/escp_pdf.h"

extern "C" __attribute__((visibility("default"))) void velunis_pdf_functions(velunis::PdfRenderFunctions* out) {
    *out = {velunis::RenderEscPToPdf, velunis::RenderEscPJobsToPdf};
}
