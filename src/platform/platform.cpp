// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>

#include "platform/cp437.h"
#include "platform/number_format.h"
#include "platform/print_screen.h"

namespace velunis {

namespace {

// Used until the program installs its own handler: faults are skipped.
class IgnoreFaults : public FaultHandler {
public:
    void HandleFault() override {}
};
IgnoreFaults kIgnoreFaults;

int BitsPerPixel(const Adapter& a) { return a.info->colours == 16 ? 4 : a.info->colours == 4 ? 2 : 1; }

size_t RowBytes(const Adapter& a, int width) {
    const size_t w = static_cast<size_t>(width);
    // The 16-colour modes keep four bit planes of whole bytes per row.
    if (a.info->planar) return 4 * ((w + 7) / 8);
    return (w * static_cast<size_t>(BitsPerPixel(a)) + 7) / 8;
}

// One row of a saved rectangle: the pixels packed from the high bits of
// each byte down. The bytes past the last pixel (the padding of the planar
// rows) are left as they are: PackRows clears the rows first. The 16-colour
// rows go 32 pixels at a time where the processor has 128-bit registers for
// the derivative graph (option F): at every plotted column it saves and
// restores the band under its travelling tangent, some 200 pixels wide and
// the whole graph high. The one-pixel columns the other studies keep never
// reach that loop: a row of them is less than a byte.
template <int kBpp>
void PackRow(const uint8_t* pixels, int w, uint8_t* row) {
    constexpr int kPerByte = 8 / kBpp;
    const int whole = w / kPerByte;
    int i = 0;
#if defined(__SSE2__)
    if constexpr (kBpp == 4) {
        const __m128i low_bytes = _mm_set1_epi16(0x00FF);
        for (; i + 16 <= whole; i += 16) {
            // Each 16-bit lane holds pixels 2i (low byte) and 2i+1 (high byte).
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 2 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 2 * i + 16));
            const __m128i pa = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(a, low_bytes), 4), _mm_srli_epi16(a, 8));
            const __m128i pb = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b, low_bytes), 4), _mm_srli_epi16(b, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(pa, pb));
        }
    }
#endif
    if constexpr (kBpp == 4) {
        // Eight pixels into four bytes in a 64-bit word, where there are no
        // 128-bit registers (the web page) and for what they leave.
        for (; i + 4 <= whole; i += 4) {
            uint64_t v = 0;
            std::memcpy(&v, pixels + 2 * i, 8);
            uint64_t t = ((v & 0x00FF00FF00FF00FFULL) << 4) | ((v >> 8) & 0x00FF00FF00FF00FFULL);
            t = (t | (t >> 8)) & 0x0000FFFF0000FFFFULL;
            t = (t | (t >> 16)) & 0x00000000FFFFFFFFULL;
            const auto packed = static_cast<uint32_t>(t);
            std::memcpy(row + i, &packed, 4);
        }
    }
    for (; i < whole; ++i) {
        const uint8_t* p = pixels + i * kPerByte;
        unsigned b = 0;
        for (int k = 0; k < kPerByte; ++k) b = (b << kBpp) | p[k];
        row[i] = static_cast<uint8_t>(b);
    }
    if (const int rest = w % kPerByte; rest != 0) {
        unsigned b = 0;
        for (int k = 0; k < rest; ++k) b |= unsigned{pixels[whole * kPerByte + k]} << (8 - kBpp * (k + 1));
        row[whole] = static_cast<uint8_t>(b);
    }
}

// Every row of a saved rectangle, one bit depth for the whole loop: the
// studies save and restore a column of the whole graph height at every
// plotted column.
template <int kBpp>
void PackRows(const Adapter& a, int x1, int y1, int w, int h, uint8_t* bytes, size_t row_bytes) {
    std::memset(bytes, 0, static_cast<size_t>(h) * row_bytes);
    const size_t stride = static_cast<size_t>(a.Width());
    const uint8_t* pixels = a.pixels.data() + static_cast<size_t>(y1) * stride + static_cast<size_t>(x1);
    for (int y = 0; y < h; ++y, pixels += stride, bytes += row_bytes) PackRow<kBpp>(pixels, w, bytes);
}

template <int kBpp>
void UnpackRow(const uint8_t* row, int w, uint8_t* pixels, bool inverted) {
    constexpr unsigned kMask = (1u << kBpp) - 1;
    const unsigned flip = inverted ? kMask : 0;
    int x = 0;
#if defined(__SSE2__)
    if constexpr (kBpp == 4) {
        const __m128i nibble = _mm_set1_epi8(0x0F);
        const __m128i flips = _mm_set1_epi8(static_cast<char>(flip));
        for (; x + 32 <= w; x += 32) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x / 2));
            const __m128i high = _mm_xor_si128(_mm_and_si128(_mm_srli_epi16(b, 4), nibble), flips);
            const __m128i low = _mm_xor_si128(_mm_and_si128(b, nibble), flips);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), _mm_unpacklo_epi8(high, low));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x + 16), _mm_unpackhi_epi8(high, low));
        }
    }
#endif
    if constexpr (kBpp == 4) {
        // Four bytes into eight pixels in a 64-bit word, then two a byte.
        const uint64_t flips = flip != 0 ? 0x0F0F0F0F0F0F0F0FULL : 0;
        for (; x + 8 <= w; x += 8) {
            uint32_t packed = 0;
            std::memcpy(&packed, row + x / 2, 4);
            uint64_t t = packed;
            t = (t | (t << 16)) & 0x0000FFFF0000FFFFULL;
            t = (t | (t << 8)) & 0x00FF00FF00FF00FFULL;
            const uint64_t v = (((t >> 4) & 0x000F000F000F000FULL) | ((t & 0x000F000F000F000FULL) << 8)) ^ flips;
            std::memcpy(pixels + x, &v, 8);
        }
        for (; x + 2 <= w; x += 2) {
            const unsigned b = row[x / 2];
            pixels[x] = static_cast<uint8_t>((b >> 4) ^ flip);
            pixels[x + 1] = static_cast<uint8_t>((b & 0x0F) ^ flip);
        }
    }
    for (; x < w; ++x) {
        const int bit = x * kBpp;
        pixels[x] = static_cast<uint8_t>(((row[bit / 8] >> (8 - kBpp - bit % 8)) & kMask) ^ flip);
    }
}

template <int kBpp>
void UnpackRows(Adapter& a, int x, int y, int w, int h, const uint8_t* bytes, size_t row_bytes, bool inverted) {
    const size_t stride = static_cast<size_t>(a.Width());
    uint8_t* pixels = &a.Pixel(x, y);
    for (int yy = 0; yy < h; ++yy, pixels += stride, bytes += row_bytes) UnpackRow<kBpp>(bytes, w, pixels, inverted);
}

}  // namespace

Platform::Platform(Frontend& frontend, PlatformOptions options)
    : frontend_(frontend),
      looks_at_screen_(frontend.LooksAtScreen()),
      paces_(frontend.Paces()),
      options_(std::move(options)),
      printer_(options_.printer_path) {
    screen_.kind = options_.adapter;
    AdapterSetMode(screen_, kTextMode);
}

FaultHandler& Platform::Faults() { return faults_ != nullptr ? *faults_ : kIgnoreFaults; }

void Platform::Fault() { Faults().HandleFault(); }

void Platform::SetScreenMode(int16_t mode) {
    Settle();
    if (FindMode(mode) == nullptr || !AdapterHasMode(options_.adapter, mode)) {
        Fault();
        return;
    }
    BeforeDrawing(0, screen_.Height() - 1);
    AdapterSetMode(screen_, mode);
}

void Platform::ClearScreen() {
    Settle();
    BeforeDrawing(0, screen_.Height() - 1);
    AdapterClear(screen_);
}

void Platform::MoveCursor(std::optional<int> row, std::optional<int> col) {
    Settle();
    const int r = row.value_or(screen_.cursor_row + 1);
    const int c = col.value_or(screen_.cursor_col + 1);
    if (r < 1 || r > screen_.info->rows || c < 1 || c > screen_.info->cols) {
        Fault();
        return;
    }
    screen_.cursor_row = r - 1;
    screen_.cursor_col = c - 1;
}

void Platform::SetColour(std::optional<int> fg, std::optional<int> bg) {
    Settle();
    if ((fg && (*fg < 0 || *fg > 31)) || (bg && (*bg < 0 || *bg > 15))) {
        Fault();
        return;
    }
    if (fg) screen_.fg = static_cast<uint8_t>(*fg);
    if (bg) {
        screen_.bg = static_cast<uint8_t>(*bg);
        // In the CGA1 graphics mode the paper colour is the colour the
        // screen shows for pixel value 0.
        if (screen_.mode == kModeCga1) screen_.cga1_background = static_cast<uint8_t>(*bg);
    }
}

void Platform::WriteText(std::string_view cp437, bool newline) {
    Settle();
    if (kept_.rows_left > 0) {
        // Text that stays in the cursor's row draws over its own cells only
        // (a sweep's strip mostly lies beside the prompt line's number); a
        // wrap, a line end or a scroll may reach any row.
        const int top = screen_.cursor_row * screen_.info->cell_h;
        const bool one_row = !newline && screen_.cursor_col + static_cast<int>(cp437.size()) <= screen_.info->cols;
        if (one_row) {
            const int left = screen_.cursor_col * screen_.info->cell_w;
            const int right = left + static_cast<int>(cp437.size()) * screen_.info->cell_w - 1;
            if (right >= kept_.x && left < kept_.x + kept_.w) BeforeDrawing(top, top + screen_.info->cell_h - 1);
        } else {
            BeforeDrawing(0, screen_.Height() - 1);
        }
    }
    AdapterWrite(screen_, reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size(), newline);
}

void Platform::WriteNumber(float x, Ending ending) {
    WriteText(FormatNumber(x) + " ", ending == Ending::Newline);
    if (ending == Ending::Zone) {
        const int next = ((CursorColumn() - 1) / kPrintZoneWidth + 1) * kPrintZoneWidth + 1;
        if (next > screen_.info->cols) {
            WriteText("", true);
        } else {
            WriteText(std::string(static_cast<size_t>(next - CursorColumn()), ' '));
        }
    }
}

int Platform::ReadScreenChar(int row, int col) {
    Settle();
    if (row < 1 || row > screen_.info->rows || col < 1 || col > screen_.info->cols) {
        Fault();
        return 0;
    }
    const int ch = AdapterReadChar(screen_, row - 1, col - 1);
    return ch < 0 ? 0 : ch;
}

void Platform::DrawLineNearKeptOrDeferred(int x1, int y1, int x2, int y2, int colour) {
    if (deferred_ != nullptr && ReachesDeferred(std::min(y1, y2), std::max(y1, y2))) WriteDeferred();
    if (kept_.rows_left > 0 && std::max(y1, y2) >= kept_.y && std::min(y1, y2) < kept_.y + kept_.h) {
        // A line has a pixel inside the rectangle at most once a step of its
        // longer axis.
        const size_t room = kept_.drawn_count + static_cast<size_t>(std::max(kept_.w, kept_.h)) + 1;
        if (kept_.drawn.size() < room) kept_.drawn.resize(2 * room);
        LineJournal journal{kept_.x,
                            kept_.y,
                            kept_.x + kept_.w - 1,
                            kept_.y + kept_.h - 1,
                            kept_.copied_in.data(),
                            kept_.number,
                            kept_.drawn.data() + kept_.drawn_count};
        AdapterLine(screen_, x1, y1, x2, y2, colour, &journal);
        kept_.drawn_count = static_cast<size_t>(journal.next - kept_.drawn.data());
        // Past the rectangle's size the rows are cheaper.
        if (kept_.drawn_count > static_cast<size_t>(kept_.w) * static_cast<size_t>(kept_.h)) {
            CopyKeptRows(kept_.y, kept_.y + kept_.h - 1);
        }
        return;
    }
    AdapterLine(screen_, x1, y1, x2, y2, colour);
}

void Platform::WriteDeferred() {
    DeferredText* text = deferred_;
    deferred_ = nullptr;
    text->Write(*this);
}

size_t Platform::RectWords(int width, int height) const {
    return 2 + (static_cast<size_t>(height) * RowBytes(screen_, width) + 1) / 2;
}

bool Platform::SavableRect(int& x1, int& y1, int& x2, int& y2, const WordBuffer& buffer, int& w, int& h) {
    Settle();
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const Adapter& a = screen_;
    if (!a.Graphics() || x1 < 0 || y1 < 0 || x2 >= a.Width() || y2 >= a.Height()) {
        Fault();
        return false;
    }
    w = x2 - x1 + 1;
    h = y2 - y1 + 1;
    if (!buffer.Allocated() || RectWords(w, h) > buffer.Capacity()) {
        Fault();
        return false;
    }
    return true;
}

void Platform::SaveRect(int x1, int y1, int x2, int y2, WordBuffer& buffer) {
    int w = 0;
    int h = 0;
    if (!SavableRect(x1, y1, x2, y2, buffer, w, h)) return;
    const Adapter& a = screen_;
    const size_t need = RectWords(w, h);
    if (buffer.words.size() != buffer.Capacity()) buffer.words.resize(buffer.Capacity(), 0);
    buffer.words[0] = static_cast<uint16_t>(w);
    buffer.words[1] = static_cast<uint16_t>(h);
    buffer.words[need - 1] = 0;  // the half of the last word that no row may fill
    const size_t row_bytes = RowBytes(a, w);
    auto* bytes = reinterpret_cast<uint8_t*>(&buffer.words[2]);
    switch (BitsPerPixel(a)) {
        case 4: PackRows<4>(a, x1, y1, w, h, bytes, row_bytes); break;
        case 2: PackRows<2>(a, x1, y1, w, h, bytes, row_bytes); break;
        default: PackRows<1>(a, x1, y1, w, h, bytes, row_bytes); break;
    }
    if (kept_.buffer == &buffer) kept_ = {};
}

void Platform::KeepRect(int x1, int y1, int x2, int y2, WordBuffer& buffer) {
    int w = 0;
    int h = 0;
    if (!SavableRect(x1, y1, x2, y2, buffer, w, h)) return;
    // The size words, as SaveRect leaves them, for RestoreRect's checks.
    if (buffer.words.size() != buffer.Capacity()) buffer.words.resize(buffer.Capacity(), 0);
    buffer.words[0] = static_cast<uint16_t>(w);
    buffer.words[1] = static_cast<uint16_t>(h);
    kept_.buffer = &buffer;
    kept_.x = x1;
    kept_.y = y1;
    kept_.w = w;
    kept_.h = h;
    kept_.rows_left = h;
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (kept_.pixels.size() < size) kept_.pixels.resize(size);
    // A new number marks every row not copied, without clearing the marks.
    if (++kept_.number == 0) {
        kept_.copied_in.assign(kept_.copied_in.size(), 0);
        kept_.number = 1;
    }
    if (kept_.copied_in.size() < static_cast<size_t>(h)) kept_.copied_in.resize(static_cast<size_t>(h), 0);
    kept_.copied.clear();
    kept_.drawn_count = 0;
}

void Platform::CopyKeptRows(int y1, int y2) {
    const int from = std::max(y1, kept_.y);
    const int to = std::min(y2, kept_.y + kept_.h - 1);
    const auto w = static_cast<size_t>(kept_.w);
    for (int y = from; y <= to; ++y) {
        const auto row = static_cast<size_t>(y - kept_.y);
        if (kept_.copied_in[row] == kept_.number) continue;
        const uint8_t* pixels = &screen_.Pixel(kept_.x, y);
        if (w == 1) {
            kept_.pixels[row] = *pixels;  // a strip's pixel, without a call
        } else {
            std::memcpy(&kept_.pixels[row * w], pixels, w);
        }
        kept_.copied_in[row] = kept_.number;
        kept_.copied.push_back(y - kept_.y);
        --kept_.rows_left;
    }
}

void Platform::PutBackRect(int x, int y, const WordBuffer& buffer) {
    if (kept_.buffer != &buffer || x != kept_.x || y != kept_.y) {
        RestoreRect(x, y, buffer, false);
        return;
    }
    Settle();
    Adapter& a = screen_;
    const int w = kept_.w;
    const int h = kept_.h;
    if (!a.Graphics() || x + w > a.Width() || y + h > a.Height()) {
        Fault();
        return;
    }
    AdapterForgetGlyphs(a, x, y, x + w - 1, y + h - 1);
    // The rows not copied were not drawn over: they show what was kept.
    const auto row_bytes = static_cast<size_t>(w);
    for (const int row : kept_.copied) {
        uint8_t* pixels = &a.Pixel(x, y + row);
        const uint8_t* kept = &kept_.pixels[static_cast<size_t>(row) * row_bytes];
        if (row_bytes == 1) {
            *pixels = *kept;
        } else {
            std::memcpy(pixels, kept, row_bytes);
        }
    }
    // Then the lines' pixels, the latest first, back to what each showed
    // before its first line: the rows copied after a line went over them
    // hold its pixels, which this undoes too.
    uint8_t* const screen = a.pixels.data();
    const DrawnPixel* const drawn = kept_.drawn.data();
    for (size_t i = kept_.drawn_count; i-- > 0;) screen[drawn[i].at] = drawn[i].shown;
}

void Platform::RestoreRect(int x, int y, const WordBuffer& buffer, bool inverted) {
    Settle();
    Adapter& a = screen_;
    if (!a.Graphics() || buffer.words.size() < 2) {
        Fault();
        return;
    }
    const int w = buffer.words[0];
    const int h = buffer.words[1];
    if (x < 0 || y < 0 || x + w > a.Width() || y + h > a.Height() || RectWords(w, h) > buffer.words.size()) {
        Fault();
        return;
    }
    BeforeDrawing(y, y + h - 1);
    AdapterForgetGlyphs(a, x, y, x + w - 1, y + h - 1);
    const size_t row_bytes = RowBytes(a, w);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&buffer.words[2]);
    switch (BitsPerPixel(a)) {
        case 4: UnpackRows<4>(a, x, y, w, h, bytes, row_bytes, inverted); break;
        case 2: UnpackRows<2>(a, x, y, w, h, bytes, row_bytes, inverted); break;
        default: UnpackRows<1>(a, x, y, w, h, bytes, row_bytes, inverted); break;
    }
}

void Platform::CopyPage(int from, int to) {
    Settle();
    if (from < 0 || to < 0 || from >= kTextPages || to >= kTextPages) {
        Fault();
        return;
    }
    screen_.pages[static_cast<size_t>(to)] = screen_.pages[static_cast<size_t>(from)];
}

Key Platform::ReadKey() {
    Key key = PollKey();
    if (TurnDue()) TakeTurn();
    return key;
}

Key Platform::PollKeyFromFrontend() {
    frontend_.PollKeys(keys_, screen_);
    while (keys_.size() > kKeyBufferSize) keys_.pop_back();
    if (keys_.empty()) {
        frontend_.IdleTick();
        return {};
    }
    Key key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void Platform::AwaitKey() {
    Settle();
    frontend_.PollKeys(keys_, screen_);
    if (keys_.empty()) ReadScreenAloud();
    while (keys_.empty()) frontend_.WaitForNewKey(keys_, screen_, -1);
}

Key Platform::AwaitKeyUpper() {
    AwaitKey();
    return UpperCased(ReadKey());
}

void Platform::DiscardKeys() {
    while (!ReadKey().empty()) {
    }
}

void Platform::Pause(int seconds) {
    Settle();
    // Keys already waiting do not end a pause: only a key pressed during it.
    frontend_.PollKeys(keys_, screen_);
    ReadScreenAloud();
    if (seconds <= 0) {
        while (!frontend_.WaitForNewKey(keys_, screen_, -1)) {
        }
        return;
    }
    const int64_t end_ms = frontend_.NowMs() + int64_t{seconds} * 1000;
    for (;;) {
        const int64_t left_ms = end_ms - frontend_.NowMs();
        if (left_ms <= 0) return;
        if (frontend_.WaitForNewKey(keys_, screen_, left_ms)) return;
    }
}

void Platform::PlayTones(const ToneSequence& tones) {
    Settle();
    frontend_.PlayTones(tones);
    const int64_t end_ms = frontend_.NowMs() + tones.DurationMs();
    for (;;) {
        const int64_t left_ms = end_ms - frontend_.NowMs();
        if (left_ms <= 0) return;
        frontend_.PollKeys(keys_, screen_);
        if (keys_.empty() && !frontend_.WaitForNewKey(keys_, screen_, left_ms)) continue;
        const Key key = std::move(keys_.front());
        keys_.pop_front();
        if (Is(key, Control::Esc)) {
            frontend_.StopTones();
            return;
        }
    }
}

void Platform::Beep() {
    ++beeps_;
    frontend_.Beep();
}

void Platform::RunShell() {
    Settle();
    if (shell) {
        shell(*this);
        return;
    }
    WriteText(Cp437("No s'ha pogut obrir l'intèrpret d'ordres. Premeu una tecla."), true);
    AwaitKey();
    ReadKey();
}

void Platform::PrintScreen() {
    Settle();
    PrintScreenEscP(*this);
}

void Platform::EndPrinterItem(Ending ending) {
    if (ending == Ending::Newline) {
        if (!printer_.Send("\r\n")) {
            Fault();
            return;
        }
        printer_.column = 1;
    } else if (ending == Ending::Zone) {
        const int next = ((printer_.column - 1) / kPrintZoneWidth + 1) * kPrintZoneWidth + 1;
        if (next > 80) {
            EndPrinterItem(Ending::Newline);
            return;
        }
        if (!printer_.Send(std::string(static_cast<size_t>(next - printer_.column), ' '))) {
            Fault();
            return;
        }
        printer_.column = next;
    }
}

void Platform::PrinterWrite(std::string_view cp437, Ending ending) {
    if (!printer_.Send(cp437)) {
        Fault();
        return;
    }
    for (char c : cp437) {
        const auto b = static_cast<uint8_t>(c);
        if (b == '\r' || b == '\n') {
            printer_.column = 1;
        } else if (b >= 32) {
            ++printer_.column;
        }
    }
    EndPrinterItem(ending);
}

void Platform::PrinterWrite(float x, Ending ending) { PrinterWrite(FormatNumber(x) + " ", ending); }

void Platform::AllocateBuffer(WordBuffer& buffer, int upper_index, bool graph_image) {
    if (upper_index < 0 || (graph_image && options_.low_memory)) {
        Fault();
        return;
    }
    if (kept_.buffer == &buffer) kept_ = {};
    buffer.upper_index = upper_index;
    buffer.words.assign(static_cast<size_t>(upper_index) + 1, 0);
}

}  // namespace velunis
