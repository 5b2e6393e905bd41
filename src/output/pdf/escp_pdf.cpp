// SPDX-License-Identifier: GPL-2.0-or-later
#include "output/pdf/escp_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "output/escp_layout.h"
#include "platform/cp437.h"
#include "output/print_date.h"
#include "platform/output_file.h"
#include "platform/version.h"

namespace velunis {
namespace {

// Turns ESC/P print jobs into a PDF with cairo and either writes it to a path or returns its
// bytes. The public functions all lead to Render, which forks; the child runs RenderHere, where
// LayOutEscPJobs drives a CairoPaper that draws on a PDF surface streaming into a string. The
// child sends that string, or an error text, through a pipe. The parent reads the pipe to its end,
// reaps the child and only then judges the outcome.
constexpr const char* kFontFamily = "DejaVu Sans Mono";

// Whether there is room for cairo's next step and `bytes` more. The font
// library, which cairo's text calls load at their first use, and cairo's
// page output crash when memory runs out under them, rather than failing;
// with this much free they do not.
bool RoomFor(size_t bytes) {
    constexpr size_t kCairoReserve = size_t{16} << 20;
    // The block is freed at once, so this is a probe and not a reservation: the answer holds for
    // that moment, and callers ask again before each large step.
    void* reserve = std::malloc(kCairoReserve + bytes);
    std::free(reserve);
    return reserve != nullptr;
}

// Draws on the unscaled paper: the whole drawing is moved inside the
// margins and scaled down once, by the cairo context's transformation.
class CairoPaper final : public PaperSink {
public:
    // Expects a context already moved and scaled to the paper, since the font is measured in its
    // units. The context is borrowed and must outlive this object.
    explicit CairoPaper(cairo_t* cr) : cr_(cr) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // Sized so that one character is exactly one pica column wide.
        constexpr double kProbeSize = 100;
        cairo_set_font_size(cr_, kProbeSize);
        cairo_text_extents_t extents{};
        cairo_text_extents(cr_, "0", &extents);
        // The advance grows in proportion to the size: if "0" advances 60 at size 100, the size
        // becomes 100 * 7.2 / 60 = 12.
        font_size_ = extents.x_advance > 0 ? kProbeSize * kPicaPt / extents.x_advance : 12;
        cairo_set_font_size(cr_, font_size_);
        // Measured again at the final size, because the bearing depends on it; it is negative for
        // ink above the baseline.
        cairo_text_extents(cr_, "H", &extents);
        // Capitals hang from the head's top pin, as the bit images do.
        cap_height_ = extents.y_bearing < 0 ? -extents.y_bearing : 0.73 * font_size_;
    }

    // True once a step found no room: nothing more is drawn.
    bool OutOfMemory() const { return out_of_memory_; }

    // Converts head units to points: x 216 is 21.6 across and y 36 is 12 down. cairo places text
    // by its baseline, so the capital height is added to y.
    void Char(const PrintedChar& c) override {
        if (out_of_memory_) return;
        UseFont(c.bold, c.wide);
        cairo_move_to(cr_, c.x / 10.0, c.y / 3.0 + cap_height_);
        const char byte = static_cast<char>(c.cp437);
        cairo_show_text(cr_, Utf8FromCp437(std::string_view(&byte, 1)).c_str());
    }

    // Copies the dots into an 8-bit alpha image and paints black through it, so blank dots leave
    // what is already on the page untouched.
    void Picture(const PrintedPicture& p) override {
        // The image, its mask and the page's compressed copy of it.
        constexpr size_t kCopiesOfAPicture = 8;
        // A picture of 640 by 400 dots asks for 8 * 256000 = 2048000 bytes beyond the fixed
        // reserve. One refusal sets the flag for good, so later drawing calls return at once.
        if (out_of_memory_ ||
            !RoomFor(kCopiesOfAPicture * static_cast<size_t>(p.width) * static_cast<size_t>(p.height))) {
            out_of_memory_ = true;
            return;
        }
        const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(
            cairo_image_surface_create(CAIRO_FORMAT_A8, p.width, p.height), cairo_surface_destroy);
        // Direct pixel access must stand between this flush and the mark_dirty below, or cairo may
        // work from stale contents. A new image starts out all zero, so only ink dots are written.
        cairo_surface_flush(image.get());
        unsigned char* pixels = cairo_image_surface_get_data(image.get());
        if (pixels == nullptr) return;
        // cairo may pad its rows, so image rows are stride bytes apart while the rows of p.dots
        // are exactly width apart.
        const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(image.get()));
        const auto width = static_cast<size_t>(p.width);
        for (size_t row = 0; row < static_cast<size_t>(p.height); ++row) {
            for (size_t column = 0; column < width; ++column) {
                if (p.dots[row * width + column] != 0) pixels[row * stride + column] = 255;
            }
        }
        cairo_surface_mark_dirty(image.get());
        const std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> pattern(
            cairo_pattern_create_for_surface(image.get()), cairo_pattern_destroy);
        // Nearest keeps the dots hard-edged when scaled; a smoothing filter would blend neighbours
        // into grey.
        cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
        // The save and restore confine the picture's own origin, scale and source to it; without
        // them later characters would be shifted and stretched.
        cairo_save(cr_);
        cairo_translate(cr_, p.x / 10.0, p.y / 3.0);
        // One image pixel becomes one dot: at 120 dpi the step is 6 units, so 0.6 points across,
        // and always 1 point down.
        cairo_scale(cr_, p.step / 10.0, 1.0);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_mask(cr_, pattern.get());
        cairo_restore(cr_);
    }

    void EndPage() override {
        if (out_of_memory_ || !RoomFor(0)) {
            out_of_memory_ = true;
            return;
        }
        cairo_show_page(cr_);
    }

private:
    // Bold and wide make a style from 0 to 3, and the font is set again only when that changes.
    // Wide doubles the horizontal scale alone, so cap_height_ holds for every style.
    void UseFont(bool bold, bool wide) {
        const int style = (bold ? 1 : 0) | (wide ? 2 : 0);
        if (style == font_style_) return;
        font_style_ = style;
        cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, wide ? 2 * font_size_ : font_size_, font_size_);
        cairo_set_font_matrix(cr_, &matrix);
    }

    cairo_t* cr_;
    double font_size_ = 12;
    double cap_height_ = 9;
    // Matches no style, so the first character always sets its font.
    int font_style_ = -1;
    bool out_of_memory_ = false;
};

bool RoomForFonts() { return RoomFor(0); }

// No exception may pass through cairo's C frames: a string that cannot
// grow is cairo's own out-of-memory failure.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    try {
        // The closure is the string RenderHere gave to the surface; cairo delivers the PDF in
        // pieces, in order.
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

void SetMetadata(cairo_surface_t* surface) {
    const PrintDate date = PrintDateNow();
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, PrintTitle(date).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date.iso.c_str());
    const std::string creator = std::string("Velunis ") + kVersion;
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
}

// Uses the caller's title and time, written in UTC to match the Z suffix, where the other overload
// takes the current date.
void SetMetadata(cairo_surface_t* surface, const PdfInfo& info) {
    std::tm utc{};
    gmtime_r(&info.made, &utc);
    char iso_date[32];
    std::strftime(iso_date, sizeof iso_date, "%Y-%m-%dT%H:%M:%SZ", &utc);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, iso_date);
    const std::string creator = std::string("Velunis ") + kVersion;
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
}

bool Render(std::span<const std::string_view> jobs, const PdfInfo* info, std::string& pdf, std::string& error);

}  // namespace

bool RenderEscPToPdf(std::string_view escp_bytes, const std::string& pdf_path, std::string& error) {
    return RenderEscPJobsToPdf(std::span<const std::string_view>(&escp_bytes, 1), pdf_path, error);
}

// The path is touched only after the whole PDF exists in memory, so a failed rendering leaves a
// file already there as it was.
bool RenderEscPJobsToPdf(std::span<const std::string_view> jobs, const std::string& pdf_path, std::string& error) {
    std::string pdf;
    if (!RenderEscPJobsToPdfBytes(jobs, pdf, error)) {
        error = PathForMessage(pdf_path) + ": " + error;
        return false;
    }
    return WriteOutputFile(pdf_path, pdf, error);
}

bool RenderEscPToPdfBytes(std::string_view escp_bytes, std::string& pdf, std::string& error) {
    return RenderEscPJobsToPdfBytes(std::span<const std::string_view>(&escp_bytes, 1), pdf, error);
}

bool RenderEscPJobsToPdfBytes(std::span<const std::string_view> jobs, std::string& pdf, std::string& error) {
    return Render(jobs, nullptr, pdf, error);
}

bool RenderEscPJobsToPdfBytes(std::span<const std::string_view> jobs, const PdfInfo& info, std::string& pdf,
                              std::string& error) {
    return Render(jobs, &info, pdf, error);
}

namespace {

// A pipe may take only part of the data, so the loop goes on from where the last write stopped. An
// interrupted write is repeated; a zero result counts as failure and cannot loop forever.
bool WriteAllTo(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

bool RenderHere(std::span<const std::string_view> jobs, const PdfInfo* info, std::string& pdf, std::string& error);

// cairo dereferences the null of an allocation that failed instead of
// failing, so it renders in a child process: a PDF that cannot be made is
// then a printer failure, as any other, never the end of the run. The
// child sends one byte (1: the PDF follows, 0: the reason follows).
bool Render(std::span<const std::string_view> jobs, const PdfInfo* info, std::string& pdf, std::string& error) {
    pdf.clear();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot make the PDF: ") + std::strerror(errno);
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        error = std::string("cannot make the PDF: ") + std::strerror(errno);
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (child == 0) {
        // With its own read end closed, the child's writes fail once the parent stops reading,
        // instead of blocking on a full pipe.
        close(ends[0]);
        std::string bytes;
        std::string reason;
        bool made = false;
        try {
            made = RenderHere(jobs, info, bytes, reason);
        } catch (...) {
            reason = std::string("cannot make the PDF: ") + cairo_status_to_string(CAIRO_STATUS_NO_MEMORY);
        }
        const char flag = made ? 1 : 0;
        const std::string& rest = made ? bytes : reason;
        // _exit keeps the child from flushing stdio buffers and running exit handlers inherited
        // from the parent. Status 0 means the message was sent whole, even when it carries a
        // reason and no PDF.
        _exit(WriteAllTo(ends[1], &flag, 1) && WriteAllTo(ends[1], rest.data(), rest.size()) ? 0 : 1);
    }
    // The read loop ends only when no write end is open, so the parent must drop its own first.
    close(ends[1]);
    std::string got;
    bool read_all = true;
    try {
        char buffer[65536];
        for (;;) {
            // Reading comes before waitpid: a PDF larger than the pipe would leave the child
            // blocked in write and the parent waiting for it.
            const ssize_t n = read(ends[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        read_all = false;
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested before the child's status, because closing the pipe early can itself kill the child
    // with SIGPIPE, which would hide the real cause.
    if (!read_all) {
        error = std::string("cannot make the PDF: ") + cairo_status_to_string(CAIRO_STATUS_NO_MEMORY);
        return false;
    }
    if (WIFSIGNALED(status)) {
        error = "cannot make the PDF: the PDF library stopped (signal " + std::to_string(WTERMSIG(status)) + ")";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.empty()) {
        error = "cannot make the PDF: the PDF library stopped";
        return false;
    }
    if (got[0] != 1) {
        error = got.substr(1);
        return false;
    }
    got.erase(0, 1);
    pdf = std::move(got);
    return true;
}

bool RenderHere(std::span<const std::string_view> jobs, const PdfInfo* info, std::string& pdf, std::string& error) {
    pdf.clear();
    if (!RoomForFonts()) {
        error = std::string("cannot make the PDF: ") + cairo_status_to_string(CAIRO_STATUS_NO_MEMORY);
        return false;
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(AppendToString, &pdf, kPaperWidthPt, kPaperHeightPt),
        cairo_surface_destroy);
    if (info != nullptr)
        SetMetadata(surface.get(), *info);
    else
        SetMetadata(surface.get());
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    {
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
        // Move first, then scale: the margin stays 43 points on the sheet. In the other order it
        // would shrink by 509/576 to about 38.
        cairo_translate(cr.get(), kPaperMarginPt, kPaperMarginPt);
        cairo_scale(cr.get(), kPaperScale, kPaperScale);
        CairoPaper paper(cr.get());
        LayOutEscPJobs(jobs, paper);
        status = cairo_status(cr.get());
        if (paper.OutOfMemory()) {
            // Freeing a PDF surface writes out its pages, which needs the
            // memory there is not: both are left to the end of the run.
            (void)cr.release();
            (void)surface.release();
            error = std::string("cannot make the PDF: ") + cairo_status_to_string(CAIRO_STATUS_NO_MEMORY);
            pdf.clear();
            return false;
        }
    }
    if (!RoomFor(0)) {
        (void)surface.release();
        error = std::string("cannot make the PDF: ") + cairo_status_to_string(CAIRO_STATUS_NO_MEMORY);
        pdf.clear();
        return false;
    }
    // Finishing writes out the last sheet, which the layout leaves open, and the end of the PDF
    // through AppendToString. Only then are the string complete and the surface's status final; an
    // earlier error of the context takes precedence.
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot make the PDF: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace

}  // namespace velunis
