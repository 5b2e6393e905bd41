// SPDX-License-Identifier: GPL-2.0-or-later
// Rendering the printer's ESC/P stream to PDF: text on the pica grid with
// tab stops, double width and bold, bit images at their printed size, page
// breaks, and streams that are empty, cut off or garbage.
#include <gtest/gtest.h>

#include <random>

#include "output/pdf/escp_pdf.h"
#include "output/pdf_reading.h"
#include "platform/cp437.h"

namespace velunis {
namespace {

using testing::FindWord;
using testing::PageCount;
using testing::PdfWords;
using testing::ReadWholeFile;
using testing::RenderGrey;

const std::string kEsc = "\x1b";
// The sheet: margins of 43 points (15.2 mm), and the printer's 8-inch line
// scaled to the 509 points between them.
constexpr double kMargin = 43;
constexpr double kScale = (595 - 2 * kMargin) / 576;
constexpr double kLeft = kMargin;
constexpr double kPica = 7.2 * kScale;   // points per column
constexpr double kLine = 12 * kScale;    // 1/6 inch

std::string TempPdf(const std::string& name) { return ::testing::TempDir() + "escp_pdf_" + name + ".pdf"; }

std::string Render(std::string_view escp, const std::string& name) {
    const std::string path = TempPdf(name);
    std::string error;
    EXPECT_TRUE(RenderEscPToPdf(escp, path, error)) << error;
    return path;
}

void ExpectValidPdf(const std::string& path, int pages) {
    const std::string pdf = ReadWholeFile(path);
    ASSERT_GT(pdf.size(), 8u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
    EXPECT_EQ(PageCount(pdf), pages);
}

std::string Band(int density, int columns, char bits) {
    return kEsc + "*" + std::string{static_cast<char>(density), static_cast<char>(columns & 0xFF),
                                    static_cast<char>(columns >> 8)} +
           std::string(static_cast<size_t>(columns), bits) + "\r\n";
}

// A print job of the kind the program sends: tab stops, bold double-width
// function texts, a tabbed list, CP437 symbols, then a graph of two bands.
std::string SampleJob() {
    return "\r\n" + kEsc + "D" + std::string{15, 35, 0} + kEsc + "G" + kEsc + "E" + "\x0e" + "F(x)=X*X-1\r\n" +
           kEsc + "F" + kEsc + "H" + "x = -1\ty = 2\r\n" + Cp437("Error: δx = ±.025 ∞") + "\r\n" +
           kEsc + "3\x18" + Band(5, 72, '\xff') + Band(5, 72, '\xff') + kEsc + "2" + "end\r\n";
}

TEST(EscPPdfTest, TextLandsOnThePicaGridWithTabsAndDoubleWidth) {
    const std::string path = Render(SampleJob(), "sample");
    ExpectValidPdf(path, 1);
    // Bold comes out in the bold face of the monospaced font.
    EXPECT_NE(ReadWholeFile(path).find("DejaVuSansMono-Bold"), std::string::npos);

    const auto words = PdfWords(path);
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    const testing::PdfWord* function = FindWord(*words, "F(x)=X*X-1");
    const testing::PdfWord* x = FindWord(*words, "x");
    const testing::PdfWord* y = FindWord(*words, "y");
    const testing::PdfWord* delta = FindWord(*words, "δx");
    const testing::PdfWord* infinity = FindWord(*words, "∞");
    const testing::PdfWord* end = FindWord(*words, "end");
    ASSERT_TRUE(function && x && y && delta && infinity && end);
    EXPECT_NEAR(function->x_min, kLeft, 0.6);
    EXPECT_NEAR(function->x_max - function->x_min, 10 * 2 * kPica, 1.5);   // double width
    EXPECT_NEAR(x->x_min, kLeft, 0.6);
    EXPECT_NEAR(y->x_min, kLeft + 15 * kPica, 0.6);   // the first tab stop
    EXPECT_NEAR(infinity->x_min, kLeft + 18 * kPica, 0.6);
    // Lines 1/6 inch apart; the two bands take 8/72 inch each.
    EXPECT_NEAR(x->y_min - function->y_min, kLine, 0.3);
    EXPECT_NEAR(delta->y_min - x->y_min, kLine, 0.3);
    EXPECT_NEAR(end->y_min - delta->y_min, kLine + 16 * kScale, 0.3);
}

TEST(EscPPdfTest, BitImageIsDrawnAtItsPrintedSizeWithoutSeams) {
    const std::string path = Render(SampleJob(), "image");
    const auto page = RenderGrey(path, 1);
    if (!page) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(page->width, 595);
    ASSERT_EQ(page->height, 842);
    // Two bands of 72 columns at 72 dpi: one inch wide and 16/72 inch tall
    // on the printer's paper (63.6 by 14.1 points here), four lines of 1/6
    // inch below the top margin: x 43..106.6, y 85.4..99.5.
    for (int row = 87; row <= 98; ++row) EXPECT_LT(page->At(75, row), 64) << row;
    EXPECT_LT(page->At(44, 92), 64);
    EXPECT_LT(page->At(105, 92), 64);
    EXPECT_GT(page->At(75, 83), 192);
    EXPECT_GT(page->At(75, 102), 192);
    EXPECT_GT(page->At(109, 92), 192);
    EXPECT_GT(page->At(41, 92), 192);
}

TEST(EscPPdfTest, LinesPastTheBottomMarginGoOnTheNextPage) {
    // 71 lines of 1/6 inch fit between the margins; an 85-character line
    // goes on over the 80-column edge.
    std::string job;
    for (int line = 1; line <= 80; ++line) job += "line" + std::to_string(line) + "\r\n";
    job += std::string(80, 'a') + "bbbbb\r\n";
    const std::string path = Render(job, "pages");
    ExpectValidPdf(path, 2);

    const auto words = PdfWords(path);
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_NE(FindWord(*words, "line71"), nullptr);
    ASSERT_NE(FindWord(*words, "line72"), nullptr);
    EXPECT_EQ(FindWord(*words, "line71")->page, 1);
    EXPECT_EQ(FindWord(*words, "line72")->page, 2);
    EXPECT_NEAR(FindWord(*words, "line72")->y_min, FindWord(*words, "line1")->y_min, 0.3);
    // Every word, the widest line too, stays 15 mm (42.5 points) off the
    // sides, and no ink comes nearer than that to any edge of a full sheet.
    for (const testing::PdfWord& w : *words) {
        EXPECT_GE(w.x_min, 42.5) << w.text;
        EXPECT_LE(w.x_max, 595 - 42.5) << w.text;
    }
    const auto page = RenderGrey(path, 1);
    if (!page) GTEST_SKIP() << "pdftoppm is not installed";
    int ink_in_margins = 0;
    for (int y = 0; y < page->height; ++y) {
        for (int x = 0; x < page->width; ++x) {
            const bool margin = x < 42 || x >= page->width - 42 || y < 42 || y >= page->height - 42;
            if (margin && page->At(x, y) < 192) ++ink_in_margins;
        }
    }
    EXPECT_EQ(ink_in_margins, 0);
    EXPECT_NE(FindWord(*words, std::string(80, 'a')), nullptr);
    ASSERT_NE(FindWord(*words, "bbbbb"), nullptr);
    EXPECT_NEAR(FindWord(*words, "bbbbb")->x_min, kLeft, 0.6);
}

TEST(EscPPdfTest, StreamWithNothingPrintableGivesOnePage) {
    const std::vector<std::string> streams = {"", "\r\n\r\n", kEsc + "@" + kEsc + "E", "\f\f\f", "   \t\r\n",
                                              kEsc + "3\x18" + Band(4, 10, '\0')};
    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectValidPdf(Render(streams[i], "blank" + std::to_string(i)), 1);
    }
    // A form feed after printed text starts the next sheet.
    ExpectValidPdf(Render("one\fthree", "form_feed"), 2);
}

// The input is copied to a buffer of its exact size, so a read past its end
// is caught by the address sanitizer.
void RenderExactly(const std::string& bytes, const std::string& name) {
    const std::vector<char> exact(bytes.begin(), bytes.end());
    std::string error;
    ASSERT_TRUE(RenderEscPToPdf(std::string_view(exact.data(), exact.size()), TempPdf(name), error)) << error;
    EXPECT_EQ(ReadWholeFile(TempPdf(name)).substr(0, 5), "%PDF-");
}

TEST(EscPPdfTest, CutOffStreamsEndTheJobCleanly) {
    const std::string job = kEsc + "D\x0f#" + kEsc + "W1ab" + kEsc + "!" + "\x38" + "c" + kEsc + "3" + "\x18" +
                            kEsc + "*\x04\x03\x00" + "abc" + kEsc + "K\x02\x00" + "xy" + kEsc + "$\x10\x00" +
                            kEsc + "(c\x02\x00zz" + kEsc + "^\x00\x01\x00pq" + kEsc + "C\x00\x0b" + kEsc + "B\x01\x00" +
                            kEsc + "\\\xff\xff" + kEsc + "*\x21\x01\x00uvw" + "z";
    for (size_t length = 0; length <= job.size(); ++length) RenderExactly(job.substr(0, length), "cut");
}

TEST(EscPPdfTest, GarbageNeverCrashes) {
    // Bytes weighted towards ESC, control codes and command letters, so
    // that most of them start commands with random parameters.
    std::mt19937 random(20240611);
    const std::string favourites = "\x1b\x1b\x1b\x1b\t\r\n\x0c\x0e\x14*KLYZ^D(3AJj$\\!WCBb@EFGH";
    for (int run = 0; run < 40; ++run) {
        std::string bytes(2000, '\0');
        for (char& b : bytes) {
            const unsigned r = random();
            b = r % 3 == 0 ? favourites[(r >> 8) % favourites.size()] : static_cast<char>(r >> 16);
        }
        SCOPED_TRACE(run);
        RenderExactly(bytes, "garbage");
    }
}

TEST(EscPPdfTest, UnwritablePathIsReported) {
    const std::string path = ::testing::TempDir() + "no-such-folder/job.pdf";
    std::string error;
    EXPECT_FALSE(RenderEscPToPdf("text\r\n", path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace velunis
