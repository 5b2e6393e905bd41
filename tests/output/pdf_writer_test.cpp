// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's PDF writer against the desktop's cairo PDF: for the same
// ESC/P stream, the same pages with the same words at the same places, and
// the same bit images.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "output/escp_layout.h"
#include "output/pdf/escp_pdf.h"
#include "output/pdf_reading.h"
#include "output/pdf_writer.h"
#include "platform/cp437.h"

namespace velunis {
namespace {

using testing::PageCount;
using testing::PdfWords;
using testing::ReadWholeFile;
using testing::RenderGrey;

// Renders the same ESC/P streams through two PDF writers and compares the results. Jobs supplies
// the streams, each is written to one file per writer, and the files are read back as words with
// boxes or as a grey page image. The word test covers every job, while the image test takes only
// the graph job and compares it pixel by pixel.
const std::string kEsc = "\x1b";

// A bit-image command: mode 5, the column count with its low byte first, then one byte of eight
// vertical dots per column. For 72 columns the count bytes are 72 and 0. The braces build the
// string from single chars, so a zero byte is kept.
std::string Band(int columns, char bits) {
    return kEsc + "*" + std::string{5, static_cast<char>(columns & 0xFF), static_cast<char>(columns >> 8)} +
           std::string(static_cast<size_t>(columns), bits) + "\r\n";
}

struct Job {
    const char* name;
    std::string escp;
};

// The image test picks the graph by its position, index 4, so a new job belongs after it or that
// index must change too. The 150 lines overflow a sheet of 71 lines twice, and the form feed then
// starts one more page.
std::vector<Job> Jobs() {
    std::string long_job;
    for (int i = 0; i < 150; ++i) long_job += "line " + std::to_string(i) + "\r\n";
    return {
        {"empty", ""},
        {"roots", ReadWholeFile(std::string(VELUNIS_SOURCE_DIR) + "/tests/output/golden/roots_print_job.escp")},
        {"styles", kEsc + "D" + std::string{15, 35, 0} + kEsc + "E\x0e" + "F(x)=X*X-1\r\n" + kEsc + "F" +
                       "x = -1\ty = 2\tz\r\n" + Cp437("Error: δx = ±.025 ∞ ² π √ (a)\\b") + "\r\n" + kEsc +
                       "W1wide" + kEsc + "W0 narrow\r\n"},
        {"pages", long_job + "\x0c" + "after the form feed\r\n"},
        {"graph", "graph\r\n" + kEsc + "3\x18" + Band(72, '\xff') + Band(72, '\x81') + Band(40, '\x0f') + kEsc +
                      "2end\r\n"},
    };
}

std::string Paths(const Job& job, const char* kind) {
    return ::testing::TempDir() + "pdf_writer_" + job.name + "_" + kind + ".pdf";
}

TEST(PdfWriterTest, SamePagesAndWordsAsTheDesktopPdf) {
    for (const Job& job : Jobs()) {
        SCOPED_TRACE(job.name);
        const std::string desktop = Paths(job, "cairo");
        const std::string web = Paths(job, "web");
        std::string error;
        ASSERT_TRUE(RenderEscPToPdf(job.escp, desktop, error)) << error;
        const std::string bytes = PdfOfEscP(job.escp);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before pdftotext opens it.
        std::ofstream(web, std::ios::binary) << bytes;
        EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
        EXPECT_EQ(PageCount(bytes), PageCount(ReadWholeFile(desktop)));

        const auto desktop_words = PdfWords(desktop);
        const auto web_words = PdfWords(web);
        if (!desktop_words || !web_words) GTEST_SKIP() << "pdftotext is not installed";
        // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(web_words->size(), desktop_words->size());
        for (size_t i = 0; i < web_words->size(); ++i) {
            const testing::PdfWord& w = (*web_words)[i];
            const testing::PdfWord& d = (*desktop_words)[i];
            EXPECT_EQ(w.text, d.text);
            EXPECT_EQ(w.page, d.page) << w.text;
            // Horizontal edges must agree closely. Vertically the sum of top and bottom is twice
            // the word's centre, so a tolerance of 4.0 lets the centres differ by 2 points.
            EXPECT_NEAR(w.x_min, d.x_min, 0.05) << w.text;
            EXPECT_NEAR(w.x_max, d.x_max, 0.05) << w.text;
            // The faces differ in height; the lines stand at the same places.
            EXPECT_NEAR(w.y_min + w.y_max, d.y_min + d.y_max, 4.0) << w.text;
        }
    }
}

TEST(PdfWriterTest, BitImagesAreTheDesktopsDotForDot) {
    const Job graph = Jobs()[4];
    const std::string desktop = Paths(graph, "cairo");
    const std::string web = Paths(graph, "web");
    std::string error;
    ASSERT_TRUE(RenderEscPToPdf(graph.escp, desktop, error)) << error;
    std::ofstream(web, std::ios::binary) << PdfOfEscP(graph.escp);
    const auto d = RenderGrey(desktop, 1);
    const auto w = RenderGrey(web, 1);
    if (!d || !w) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(w->width, d->width);
    ASSERT_EQ(w->height, d->height);
    // The three bands below the first line, inside their edges (where the
    // two renderers may shade a pixel differently).
    const int top = static_cast<int>(PaperYPt(36)) + 1;
    // Vertical units are 1/216 inch: the text line above takes 36, and three bands at a spacing of
    // 24 take 72. Across, 720 units are the inch that 72 columns fill.
    const int bottom = static_cast<int>(PaperYPt(36 + 72)) - 1;
    const int left = static_cast<int>(PaperXPt(0)) + 1;
    const int right = static_cast<int>(PaperXPt(720)) - 1;
    int ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // Both pixels are reduced to ink or paper first, so a slight difference in grey does
            // not count.
            if ((w->At(x, y) < 128) != (d->At(x, y) < 128)) ADD_FAILURE() << "differs at " << x << "," << y;
            ink += d->At(x, y) < 128 ? 1 : 0;
        }
    }
    // Two blank pages would also match, so enough ink is required. The bands hold 576, 144 and 160
    // dots, 880 of the 1728 in the area, just over half.
    EXPECT_GT(ink, (right - left) * (bottom - top) / 2);
}

// Both PDFs rendered by poppler at 150 dpi: the same picture. The same
// glyphs at the same places may still shade a glyph's edge differently,
// where the two writers' positions differ in their last digits (by up to
// 64 of 255 grey levels, on one pixel in 25 of the ink, measured); a glyph
// missing, another glyph or one moved by a pixel differs by 200 and more.
// So no pixel may differ by more than 96, and at most 5% of the inked
// pixels by more than 32.
TEST(PdfWriterTest, PopplersPictureIsTheDesktopsWithEveryFontEmbedded) {
    for (const Job& job : Jobs()) {
        SCOPED_TRACE(job.name);
        const std::string desktop = Paths(job, "cairo");
        const std::string web = Paths(job, "web");
        std::string error;
        ASSERT_TRUE(RenderEscPToPdf(job.escp, desktop, error)) << error;
        std::ofstream(web, std::ios::binary) << PdfOfEscP(job.escp);
        if (!testing::HaveTool("pdffonts") || !testing::HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
        const std::string fonts = web + ".fonts";
        ASSERT_EQ(std::system(("pdffonts " + testing::Quoted(web) + " > " + testing::Quoted(fonts)).c_str()), 0);
        std::istringstream rows(ReadWholeFile(fonts));
        int embedded = 0;
        for (std::string row; std::getline(rows, row);) {
            if (row.find("TrueType") == std::string::npos) continue;
            EXPECT_NE(row.find(" yes yes yes "), std::string::npos) << row;   // embedded, a subset, searchable
            ++embedded;
        }
        EXPECT_EQ(embedded, 2);
        const int pages = PageCount(ReadWholeFile(desktop));
        for (int page = 1; page <= pages; ++page) {
            const auto d = RenderGrey(desktop, page, 150);
            const auto w = RenderGrey(web, page, 150);
            ASSERT_TRUE(d && w);
            ASSERT_EQ(w->width, d->width);
            ASSERT_EQ(w->height, d->height);
            int ink = 0;
            int shaded = 0;
            int most = 0;
            for (int y = 0; y < d->height; ++y) {
                for (int x = 0; x < d->width; ++x) {
                    const int a = d->At(x, y);
                    const int b = w->At(x, y);
                    ink += std::min(a, b) < 128 ? 1 : 0;
                    shaded += std::abs(a - b) > 32 ? 1 : 0;
                    most = std::max(most, std::abs(a - b));
                }
            }
            EXPECT_TRUE(job.escp.empty() || ink > 0) << "page " << page;
            EXPECT_LE(most, 96) << "page " << page;
            EXPECT_LE(shaded * 20, ink) << "page " << page << ": " << shaded << " of " << ink;
        }
    }
}

// Both writers date a PDF by SOURCE_DATE_EPOCH when it is set: the same job
// gives the same bytes, with the title and creation date of that moment.
TEST(PdfWriterTest, SourceDateEpochMakesTheBytesReproducible) {
    const Job job = Jobs()[2];
    setenv("SOURCE_DATE_EPOCH", "1767225600", 1);   // 2026-01-01 00:00 UTC
    std::string error;
    std::string desktop[2];
    std::string web[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(RenderEscPToPdfBytes(job.escp, desktop[i], error)) << error;
        web[i] = PdfOfEscP(job.escp);
        if (i == 0) sleep(1);
    }
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(desktop[0], desktop[1]);
    EXPECT_EQ(web[0], web[1]);
    const std::string path = ::testing::TempDir() + "pdf_writer_dated.pdf";
    std::ofstream(path, std::ios::binary) << web[0];
    if (!testing::HaveTool("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
    const std::string info = path + ".info";
    ASSERT_EQ(std::system(("pdfinfo -isodates " + testing::Quoted(path) + " > " + testing::Quoted(info)).c_str()), 0);
    const std::string text = ReadWholeFile(info);
    EXPECT_NE(text.find("Velunis: impressió del 01/01/2026 00:00"), std::string::npos) << text;
    EXPECT_NE(text.find("2026-01-01T00:00:00"), std::string::npos) << text;
    EXPECT_NE(PdfOfEscP(job.escp), web[0]);   // without it, now
}

}  // namespace
}  // namespace velunis
