// SPDX-License-Identifier: GPL-2.0-or-later
#include "output/pdf_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "output/escp_layout.h"
#include "output/pdf_font_data.h"
#include "output/print_date.h"
#include "platform/cp437.h"
#include "platform/version.h"

namespace velunis {
namespace {

// DejaVu Sans Mono, embedded, as cairo embeds it in the desktop's PDF: the
// same glyphs at the same places (602.05/1000 em wide, one pica column).
constexpr double kGlyphWidth = 602.05;
// Solves kFontSize * 602.05 / 1000 = kPicaPt * kPaperScale, so the viewer's own advance after a
// glyph is exactly one scaled column. That is what lets a whole run be written as one string with
// only its start positioned.
constexpr double kFontSize = 1000 * kPicaPt * kPaperScale / kGlyphWidth;
// Capitals hang from the head's top pin, as the bit images do.
const double kCapHeight = kFontSize * kPdfFontRegular.cap_height / kPdfFontRegular.units_per_em;

// Fixed notation, since PDF numbers have no exponent form.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// Four digits is a minimum, not a limit: a code point above FFFF would give five, so InfoText
// splits those before calling this.
std::string Hex4(char32_t cp) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(cp));
    return buf;
}

// A run of characters on one line in one style, written as one string.
struct TextRun {
    double x = 0;
    double y = 0;
    bool bold = false;
    bool wide = false;
    // Where the next character must start to join the run, in the layout's integer units, so the
    // test needs no rounding.
    int next_x_units = 0;
    std::string bytes;
};

// Gathers characters in run_, turns runs and pictures into drawing operators in content_, and
// moves content_ to pages_ at each page end. Images are kept for the whole document, while
// page_images_ notes which of them the current page uses. Finish numbers and joins it all.
class PdfPaper final : public PaperSink {
public:
    void Char(const PrintedChar& c) override {
        const int width = c.wide ? 144 : 72;
        // A character joins the run only when it starts exactly where the last one ended. After
        // three normal characters from x = 0 one at 216 joins, while one at 288 (a skipped column)
        // or 144 (a backspace) starts a new run.
        if (run_.bytes.empty() || c.bold != run_.bold || c.wide != run_.wide || c.x != run_.next_x_units ||
            PaperYPt(c.y) != run_.y) {
            FlushRun();
            run_ = TextRun{PaperXPt(c.x), PaperYPt(c.y), c.bold, c.wide, c.x, {}};
        }
        run_.bytes += static_cast<char>(c.cp437);
        run_.next_x_units = c.x + width;
    }

    void Picture(const PrintedPicture& p) override {
        // Text printed before the picture must also be painted before it, so the pending run goes
        // out first.
        FlushRun();
        const auto width = static_cast<size_t>(p.width);
        // PDF image rows start on a byte boundary: 10 dots take 2 bytes, the last 6 bits unused.
        const size_t row_bytes = (width + 7) / 8;
        std::string data(row_bytes * static_cast<size_t>(p.height), '\0');
        for (size_t row = 0; row < static_cast<size_t>(p.height); ++row) {
            for (size_t column = 0; column < width; ++column) {
                // One byte per dot becomes one bit, leftmost dot in the highest bit: column 10
                // sets 0x20 in the row's second byte.
                if (p.dots[row * width + column] != 0)
                    data[row * row_bytes + column / 8] |= static_cast<char>(0x80 >> (column % 8));
            }
        }
        const std::string name = "/Im" + std::to_string(images_.size());
        // As a mask with Decode [1 0], set bits are painted in the fill colour and clear bits
        // leave the paper untouched, so text under a picture still shows.
        images_.push_back("<< /Type /XObject /Subtype /Image /Width " + std::to_string(p.width) + " /Height " +
                          std::to_string(p.height) + " /ImageMask true /BitsPerComponent 1 /Decode [1 0] /Length " +
                          std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
        page_images_.push_back(name + " " + std::to_string(images_.size() - 1));
        // Horizontal steps are tenths of a point, and dot rows are one point apart: 480 dots at
        // step 12 are 576 pt wide before scaling.
        const double w = p.width * p.step / 10.0 * kPaperScale;
        const double h = p.height * kPaperScale;
        // PDF measures y upwards from the bottom edge and places an image by its lower left
        // corner, hence the subtraction of h. q and Q keep this matrix from moving what follows.
        content_ += "q 0 g " + Number(w) + " 0 0 " + Number(h) + " " + Number(PaperXPt(p.x)) + " " +
                    Number(kPaperHeightPt - PaperYPt(p.y) - h) + " cm " + name + " Do Q\n";
    }

    // The flush comes first, or the page's last run would land on the next page. images_ stays,
    // because its indexes count through the whole document.
    void EndPage() override {
        FlushRun();
        pages_.push_back({content_, page_images_});
        content_.clear();
        page_images_.clear();
    }

    std::string Finish();

private:
    void FlushRun() {
        if (run_.bytes.empty()) return;
        std::string text;
        for (const char b : run_.bytes) {
            // These three bytes have a meaning inside a PDF string; unescaped, they could end it
            // early or swallow the next character.
            if (b == '(' || b == ')' || b == '\\') text += '\\';
            text += b;
        }
        // Td sets the baseline, which lies one capital height below the run's top. Tz 200
        // stretches the glyphs and their advance to two columns.
        content_ += std::string("BT ") + (run_.bold ? "/F2" : "/F1") + " " + Number(kFontSize) + " Tf " +
                    (run_.wide ? "200" : "100") + " Tz " + Number(run_.x) + " " +
                    Number(kPaperHeightPt - run_.y - kCapHeight) + " Td (" + text + ") Tj ET\n";
        // Empty bytes mean "no run": the other fields are stale until Char replaces them.
        run_.bytes.clear();
    }

    struct Page {
        std::string content;
        std::vector<std::string> images;  // "/ImN index"
    };
    TextRun run_;
    std::string content_;
    std::vector<std::string> page_images_;
    std::vector<Page> pages_;
    // An image's index here gives both its /Im name and its object number.
    std::vector<std::string> images_;
};

// The code page's upper half by glyph name, and every byte's character for
// text extraction.
std::string EncodingObject() {
    std::string out = "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [127";
    for (int b = 127; b < 256; ++b) out += " /uni" + Hex4(UnicodeOfCp437(static_cast<uint8_t>(b)));
    return out + "] >>";
}

std::string ToUnicodeObject() {
    std::string map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Velunis-CP437 def /CMapType 2 def\n"
        "1 begincodespacerange <00> <FF> endcodespacerange\n";
    // A bfchar block may hold at most 100 entries, so the 224 codes go out as 100, 100 and 24.
    for (int first = 32; first < 256; first += 100) {
        const int last = std::min(255, first + 99);
        map += std::to_string(last - first + 1) + " beginbfchar\n";
        for (int b = first; b <= last; ++b) {
            char code[16];
            std::snprintf(code, sizeof code, "%02X", b);
            map += std::string("<") + code + "> <" + Hex4(UnicodeOfCp437(static_cast<uint8_t>(b))) + ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap CMapName currentdict /CMap defineresource pop end end";
    return "<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map + "\nendstream";
}

// A text string of the document information, in UTF-16 as PDF reads it.
std::string InfoText(std::string_view utf8) {
    std::string out = "<FEFF";
    for (size_t at = 0; at < utf8.size();) {
        // The loop has no step of its own and relies on NextCodePoint to advance `at`; where that
        // yields no character, a question mark stands in.
        const char32_t cp = NextCodePoint(utf8, at).value_or(U'?');
        if (cp > 0xFFFF) {
            // A surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
            const auto v = static_cast<uint32_t>(cp - 0x10000);
            out += Hex4(0xD800 + (v >> 10)) + Hex4(0xDC00 + (v & 0x3FF));
        } else {
            out += Hex4(cp);
        }
    }
    return out + ">";
}

// From the font's own units to the 1/1000 em of PDF font metrics, cut towards zero.
int Thousandths(int units, const PdfFontFile& font) { return units * 1000 / font.units_per_em; }

std::string FontDescriptor(const std::string& name, const PdfFontFile& font, size_t file_object) {
    std::string box;
    for (const int v : font.box) box += std::to_string(Thousandths(v, font)) + " ";
    return "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [" + box +
           "] /ItalicAngle 0 /Ascent " + std::to_string(Thousandths(font.ascent, font)) + " /Descent " +
           std::to_string(Thousandths(font.descent, font)) + " /CapHeight " +
           std::to_string(Thousandths(font.cap_height, font)) + " /StemV 80 /FontFile2 " + std::to_string(file_object) +
           " 0 R >>";
}

// Length counts the compressed bytes as stored, Length1 the font after inflating.
std::string FontFile(const PdfFontFile& font) {
    return "<< /Length " + std::to_string(font.deflated.size()) + " /Length1 " + std::to_string(font.length) +
           " /Filter /FlateDecode >>\nstream\n" + std::string(font.deflated) + "\nendstream";
}

std::string PdfPaper::Finish() {
    FlushRun();
    // Closes a page still holding something, or makes one blank page when there are none. A last
    // page already ended leaves content_ empty, so no extra sheet follows.
    if (!content_.empty() || pages_.empty()) EndPage();
    // Objects: 1 catalog, 2 page tree, 3 encoding, 4 ToUnicode, 5 and 6 the
    // fonts, 7 and 8 their descriptors, 9 and 10 their files, 11 the
    // document information, then the images, then a page and its content
    // per page.
    std::vector<std::string> objects;
    // An object's number is its place in `objects` plus one, so the order of the push_back calls
    // must match the numbers written into the references. With 3 images the first page is object
    // 15 and its content 16, the second 17 and 18.
    const size_t first_image = 12;
    const size_t first_page = first_image + images_.size();
    std::string kids;
    for (size_t i = 0; i < pages_.size(); ++i) kids += std::to_string(first_page + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>");
    objects.push_back(EncodingObject());
    objects.push_back(ToUnicodeObject());
    // The subsets' tags: six capitals, as PDF names a subset.
    const std::string names[2] = {"VLNSAA+DejaVuSansMono", "VLNSAB+DejaVuSansMono-Bold"};
    for (size_t f = 0; f < 2; ++f) {
        // Every code one pica wide, the code page's own characters too.
        std::string widths;
        // One width for each code from FirstChar to LastChar, so the three must change together.
        for (int b = 32; b < 256; ++b) widths += Number(kGlyphWidth) + " ";
        objects.push_back("<< /Type /Font /Subtype /TrueType /BaseFont /" + names[f] +
                          " /FirstChar 32 /LastChar 255 /Widths [" + widths +
                          "] /Encoding 3 0 R /ToUnicode 4 0 R /FontDescriptor " + std::to_string(7 + f) + " 0 R >>");
    }
    objects.push_back(FontDescriptor(names[0], kPdfFontRegular, 9));
    objects.push_back(FontDescriptor(names[1], kPdfFontBold, 10));
    objects.push_back(FontFile(kPdfFontRegular));
    objects.push_back(FontFile(kPdfFontBold));
    const PrintDate date = PrintDateNow();
    objects.push_back("<< /Title " + InfoText(PrintTitle(date)) + " /Creator (Velunis " + kVersion +
                      ") /CreationDate (" + date.pdf + ") >>");
    for (const std::string& image : images_) objects.push_back(image);
    for (size_t i = 0; i < pages_.size(); ++i) {
        std::string xobjects;
        for (const std::string& entry : pages_[i].images) {
            // An entry such as "/Im3 3" splits into the resource name and the index, here object
            // 12 + 3 = 15.
            const size_t blank = entry.find(' ');
            xobjects += entry.substr(0, blank) + " " +
                        std::to_string(first_image + std::stoul(entry.substr(blank + 1))) + " 0 R ";
        }
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(kPaperWidthPt) + " " +
                          Number(kPaperHeightPt) + "] /Resources << /Font << /F1 5 0 R /F2 6 0 R >> /XObject << " +
                          xobjects + ">> >> /Contents " + std::to_string(first_page + 2 * i + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(pages_[i].content.size()) + " >>\nstream\n" +
                          pages_[i].content + "\nendstream");
    }
    // The four bytes above 127 in the second line mark the file as binary for programs that would
    // otherwise treat it as text.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's number; bytes added to
        // `pdf` ahead of this loop are counted in.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, the blank before the newline included, because
        // readers find entries by multiplication.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 11 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

// Treats the whole stream as a single job. The layout calls `paper` as it goes, and Finish then
// closes whatever page is still open.
std::string PdfOfEscP(std::string_view escp_bytes) {
    PdfPaper paper;
    LayOutEscPJobs(std::span<const std::string_view>(&escp_bytes, 1), paper);
    return paper.Finish();
}

}  // namespace velunis
