// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC services: text pages, graphics drawing, saved rectangles,
// the pause and key rules, print zones, and faults of failing operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "support/count_faults.h"
#include "support/turning_frontend.h"

#include "platform/headless/headless_frontend.h"
#include "platform/platform.h"

namespace velunis {
namespace {

using testing::CountFaults;

struct Fixture {
    explicit Fixture(const std::string& keys = "", PlatformOptions options = {})
        : frontend(ParseKeyScript(keys)), io(frontend, std::move(options)) {
        io.InstallFaultHandler(&faults);
    }
    HeadlessFrontend frontend;
    Platform io;
    CountFaults faults;
};

int Px(const Platform& io, int x, int y) { return io.Screen().Pixel(x, y); }

TEST(PlatformTest, DrawLineIncludesBothEndsAndClipsAtThePage) {
    Fixture f;
    f.io.SetScreenMode(kModeVga);
    f.io.DrawLine(10, 20, 14, 20, 9);
    for (int x = 10; x <= 14; ++x) EXPECT_EQ(Px(f.io, x, 20), 9);
    EXPECT_EQ(Px(f.io, 9, 20), 0);
    EXPECT_EQ(Px(f.io, 15, 20), 0);
    // A line leaving the page draws its visible part and nothing else.
    f.io.DrawLine(-100, 5, 700, 5, 14);
    EXPECT_EQ(Px(f.io, 0, 5), 14);
    EXPECT_EQ(Px(f.io, 639, 5), 14);
    f.io.DrawLine(630, 470, 650, 490, 3);
    EXPECT_EQ(Px(f.io, 639, 479), 3);
    EXPECT_EQ(f.faults.count, 0);
}

// The walk every line was drawn with before the steps off the screen were
// skipped: the pixels of a line must stay these.
void WalkedLine(Adapter& a, int x1, int y1, int x2, int y2, uint8_t c) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int x = x1, y = y1;;) {
        if (x >= 0 && y >= 0 && x < a.Width() && y < a.Height()) a.Pixel(x, y) = c;
        if (x == x2 && y == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

TEST(PlatformTest, LinesAreBresenhamsPixelsHoweverFarTheyRunOffTheScreen) {
    // Short and long, steep and shallow, both directions, ends on and far off
    // the screen, as the tangents of the studies run: each line on a clean
    // screen against the walk.
    Fixture f;
    f.io.SetScreenMode(kModeVga);
    Adapter walked = f.io.Screen();
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < 3000; ++i) {
        const int reach = i % 3 == 0 ? 700 : i % 3 == 1 ? 5000 : 65000;
        const int x1 = next(reach) - reach / 2 + 320, y1 = next(reach) - reach / 2 + 240;
        const int x2 = i % 7 == 0 ? x1 + next(5) - 2 : next(reach) - reach / 2 + 320;
        const int y2 = i % 11 == 0 ? y1 + next(5) - 2 : next(reach) - reach / 2 + 240;
        f.io.ClearScreen();
        std::fill(walked.pixels.begin(), walked.pixels.end(), uint8_t{0});
        f.io.DrawLine(x1, y1, x2, y2, 9);
        WalkedLine(walked, x1, y1, x2, y2, 9);
        ASSERT_TRUE(f.io.Screen().pixels == walked.pixels) << x1 << "," << y1 << " to " << x2 << "," << y2;
    }
}

// Text put off by the program is written before anything could show or
// change what it covers, and not before what cannot: a headless poll, or a
// pixel in another row.
struct PutOffText final : DeferredText {
    int writes = 0;
    void Write(Platform& io) override {
        ++writes;
        io.MoveCursor(30, 1);
        io.WriteText("f(  +1.000)=");
    }
};

// A front-end that shows the screen at every poll, as a window may.
struct LookingFrontend final : HeadlessFrontend {
    LookingFrontend() : HeadlessFrontend(ParseKeyScript("")) {}
    bool LooksAtScreen() const override { return true; }
};

TEST(PlatformTest, PutOffTextIsWrittenBeforeTheScreenIsSeenOrItsRowTouched) {
    Fixture f;
    f.io.SetScreenMode(kModeVga);
    PutOffText text;
    f.io.Defer(text, 30);
    f.io.ReadKey();
    f.io.PaceStep();
    f.io.PlotPoint(5, 463, 9);  // the row above
    f.io.DrawLine(0, 0, 600, 400, 9);
    EXPECT_EQ(text.writes, 0);
    // A pixel of its row is drawn over the text, as if written in turn.
    f.io.PlotPoint(5, 470, 12);
    EXPECT_EQ(text.writes, 1);
    EXPECT_EQ(Px(f.io, 5, 470), 12);
    EXPECT_EQ(f.io.CursorColumn(), 13);
    // Every reader of the screen or the cursor sees it written.
    const std::vector<std::pair<const char*, std::function<void(Platform&)>>> readers = {
        {"line", [](Platform& io) { io.DrawLine(0, 479, 9, 479, 1); }},
        {"cursor", [](Platform& io) { io.CursorColumn(); }},
        {"screen", [](Platform& io) { io.Screen(); }},
        {"character", [](Platform& io) { io.ReadScreenChar(30, 1); }},
        {"move", [](Platform& io) { io.MoveCursor(1, 1); }},
        {"colour", [](Platform& io) { io.SetColour(3); }},
        {"clear", [](Platform& io) { io.ClearScreen(); }},
    };
    for (const auto& [name, read] : readers) {
        const int before = text.writes;
        f.io.Defer(text, 30);
        read(f.io);
        EXPECT_EQ(text.writes, before + 1) << name;
        f.io.Settle();
        EXPECT_EQ(text.writes, before + 1) << name << ": written once";
    }
    LookingFrontend looking;
    Platform shown(looking, {});
    shown.SetScreenMode(kModeVga);
    shown.Defer(text, 30);
    shown.PaceStep();
    EXPECT_EQ(text.writes, 9);
    EXPECT_EQ(shown.ReadScreenChar(30, 3), ' ');
}

// A front-end that asks for a turn gets it from ReadKey and PaceStep, after
// the text put off is written; PollKey and PaceTick leave it to the caller.
TEST(PlatformTest, TurnsAskedForAreGivenByReadKeyAndPaceStepOnly) {
    testing::TurningFrontend turning(ParseKeyScript(""), 1);
    Platform io(turning, {});
    io.SetScreenMode(kModeVga);
    PutOffText text;
    io.Defer(text, 30);
    io.PollKey();
    io.PaceTick();
    EXPECT_TRUE(io.TurnDue());
    EXPECT_EQ(turning.turns, 0);
    EXPECT_EQ(text.writes, 0);
    io.TakeTurn();
    EXPECT_EQ(turning.turns, 1);
    EXPECT_EQ(text.writes, 1);
    io.ReadKey();
    EXPECT_EQ(turning.turns, 2);
    io.PaceStep();
    EXPECT_EQ(turning.turns, 3);
    EXPECT_FALSE(io.TurnDue());
}

// A cell whose glyph the screen remembers reads without a pixel search; it
// must read as the search reads the same pixels, for every character and
// ink in every graphics mode (blank and solid glyphs, characters sharing a
// pattern, the paper's own colour as ink).
TEST(PlatformTest, RememberedGlyphsReadAsTheirPixels) {
    for (const int16_t mode : {kModeVga, kModeEga, kModeCga1, kModeCga2}) {
        Adapter remembered;
        remembered.kind = AdapterKind::Vga;
        AdapterSetMode(remembered, mode);
        for (const uint8_t ink : {0, 1, 3, 15}) {
            for (int ch = 0; ch < 256; ++ch) {
                const int col = ch % remembered.info->cols;
                const int row = ch / remembered.info->cols;
                AdapterDrawGlyph(remembered, row, col, static_cast<uint8_t>(ch), ink);
            }
            Adapter searched = remembered;
            std::fill(searched.drawn_glyphs.begin(), searched.drawn_glyphs.end(), uint16_t{0});
            for (int ch = 0; ch < 256; ++ch) {
                const int col = ch % remembered.info->cols;
                const int row = ch / remembered.info->cols;
                ASSERT_NE(remembered.drawn_glyphs[static_cast<size_t>(row * remembered.info->cols + col)], 0);
                EXPECT_EQ(AdapterReadChar(remembered, row, col), AdapterReadChar(searched, row, col))
                    << "mode " << mode << " ink " << int{ink} << " character " << ch;
            }
        }
    }
}

TEST(PlatformTest, ColoursMapToTheMode) {
    Fixture f;
    f.io.SetScreenMode(kModeCga2);
    f.io.PlotPoint(1, 1, 9);
    f.io.PlotPoint(2, 1, 0);
    EXPECT_EQ(Px(f.io, 1, 1), 1);
    EXPECT_EQ(Px(f.io, 2, 1), 0);
    f.io.SetScreenMode(kModeCga1);
    f.io.PlotPoint(1, 1, 14);
    f.io.PlotPoint(2, 1, 2);
    EXPECT_EQ(Px(f.io, 1, 1), 3);
    EXPECT_EQ(Px(f.io, 2, 1), 2);
}

TEST(PlatformTest, SavedRectangleComesBackPlainAndInverted) {
    Fixture f;
    f.io.SetScreenMode(kModeVga);
    for (int x = 100; x < 110; ++x) f.io.PlotPoint(x, 50 + x % 3, x % 16);
    WordBuffer buffer;
    f.io.AllocateBuffer(buffer, 100, false);
    f.io.SaveRect(100, 50, 109, 52, buffer);
    const Adapter before = f.io.Screen();
    f.io.RestoreRect(200, 60, buffer, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(Px(f.io, 200 + x, 60 + y), before.Pixel(100 + x, 50 + y));
    f.io.RestoreRect(100, 50, buffer, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(Px(f.io, 100 + x, 50 + y), 15 - before.Pixel(100 + x, 50 + y));
    EXPECT_EQ(f.faults.count, 0);
}

TEST(PlatformTest, SavedRectanglesOfEveryDepthAndWidthComeBackWhole) {
    // Widths that end inside a byte and on a byte, at every colour depth, in
    // a buffer that held a larger rectangle before: what comes back is the
    // rectangle, and the packed words are the pixels from the high bits down.
    struct Case {
        int16_t mode;
        int colours;
    };
    for (const Case c : {Case{kModeVga, 16}, Case{kModeEga, 16}, Case{kModeCga1, 4}, Case{kModeCga2, 2}}) {
        Fixture f;
        f.io.SetScreenMode(c.mode);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 90; ++x) f.io.PlotPoint(x, y, (x * 7 + y * 3 + x / 5) % c.colours);
        WordBuffer buffer;
        f.io.AllocateBuffer(buffer, 2000, false);
        f.io.SaveRect(0, 0, 39, 39, buffer);
        for (int w : {1, 3, 8, 13, 17, 32, 45, 77}) {
            f.io.SaveRect(5, 2, 5 + w - 1, 2 + 9, buffer);
            const Adapter before = f.io.Screen();
            for (bool inverted : {false, true}) {
                f.io.RestoreRect(100, 100, buffer, inverted);
                const int flip = inverted ? c.colours - 1 : 0;
                for (int y = 0; y < 10; ++y) {
                    for (int x = 0; x < w; ++x) {
                        ASSERT_EQ(Px(f.io, 100 + x, 100 + y), before.Pixel(5 + x, 2 + y) ^ flip)
                            << "mode " << c.mode << " width " << w << " at " << x << "," << y;
                    }
                    EXPECT_EQ(Px(f.io, 100 + w, 100 + y), 0) << "mode " << c.mode << " width " << w;
                }
            }
        }
        EXPECT_EQ(f.faults.count, 0);
    }
    Fixture f;
    f.io.SetScreenMode(kModeCga1);
    f.io.PlotPoint(0, 0, 1);
    f.io.PlotPoint(1, 0, 2);
    f.io.PlotPoint(2, 0, 3);
    f.io.PlotPoint(4, 0, 3);
    WordBuffer buffer;
    f.io.AllocateBuffer(buffer, 10, false);
    buffer.words.assign(11, 0xFFFF);
    f.io.SaveRect(0, 0, 4, 0, buffer);
    EXPECT_EQ(buffer.words[0], 5);
    EXPECT_EQ(buffer.words[1], 1);
    EXPECT_EQ(buffer.words[2], 0xC06C);  // 01 10 11 00, then 11 and three blank pixels
    // Sixteen colours: two pixels a byte, the first in the high half.
    Fixture v;
    v.io.SetScreenMode(kModeVga);
    for (int x = 0; x < 16; ++x) v.io.PlotPoint(x, 0, (x + 1) % 16);
    WordBuffer packed;
    v.io.AllocateBuffer(packed, 10, false);
    v.io.SaveRect(0, 0, 15, 0, packed);
    EXPECT_EQ(packed.words[2], 0x3412);
    EXPECT_EQ(packed.words[3], 0x7856);
    EXPECT_EQ(packed.words[5], 0xF0DE);
}

TEST(PlatformTest, AKeptRectangleComesBackAsASavedOneDoes) {
    // The same drawing over two screens, one rectangle kept on the first and
    // saved on the second: lines steep and shallow across it and past it,
    // points, text in its rows and in others, a restore over it, a second
    // put-back after more drawing; the screens must stay the same, glyphs
    // remembered included, in every colour depth.
    for (const int16_t mode : {kModeVga, kModeEga, kModeCga1, kModeCga2}) {
        Fixture kept_side;
        Fixture saved_side;
        uint32_t seed = 99;
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
        };
        WordBuffer kept, saved, other_kept, other_saved;
        for (Fixture* f : {&kept_side, &saved_side}) f->io.SetScreenMode(mode);
        kept_side.io.AllocateBuffer(kept, 30000, false);
        saved_side.io.AllocateBuffer(saved, 30000, false);
        kept_side.io.AllocateBuffer(other_kept, 200, false);
        saved_side.io.AllocateBuffer(other_saved, 200, false);
        // Read through the const screen: the other one is a write access.
        const Adapter& screen = std::as_const(kept_side.io).Screen();
        const int w = screen.Width();
        const int h = screen.Height();
        const int rows = screen.info->rows;
        for (int round = 0; round < 60; ++round) {
            const int x0 = next(w - 1);
            const int width = round % 3 == 0 ? 1 : 1 + next(std::min(200, w - x0));
            const int x1 = std::min(w - 1, x0 + width - 1);
            kept_side.io.KeepRect(x0, 0, x1, h - 1, kept);
            saved_side.io.SaveRect(x0, 0, x1, h - 1, saved);
            for (int put_back = 0; put_back < 2; ++put_back) {
                for (int op = 0; op < 12; ++op) {
                    const int kind = next(5);
                    const int a = next(3 * w) - w, b = next(3 * h) - h, c = next(3 * w) - w, d = next(3 * h) - h;
                    const int colour = 1 + next(15);
                    const int row = 1 + next(rows);
                    const int col = 1 + next(20);
                    const int near1 = x0 + next(3) - 1, near2 = x0 + next(3) - 1;
                    for (Fixture* f : {&kept_side, &saved_side}) {
                        Platform& io = f->io;
                        switch (kind) {
                            case 0: io.DrawLine(a, b, c, d, colour); break;
                            case 1: io.DrawLine(near1, b, near2, d, colour); break;
                            case 2: io.PlotPoint(std::clamp(a, 0, w - 1), std::clamp(b, 0, h - 1), colour); break;
                            case 3:
                                io.MoveCursor(row, col);
                                io.SetColour(colour);
                                io.WriteText("x=+1.25 ");
                                break;
                            default: {
                                WordBuffer& small = f == &kept_side ? other_kept : other_saved;
                                io.SaveRect(0, 0, 9, 9, small);
                                io.RestoreRect(std::clamp(x0 - 3, 0, w - 10), std::clamp(b, 0, h - 10), small, false);
                            }
                        }
                    }
                }
                kept_side.io.PutBackRect(x0, 0, kept);
                saved_side.io.RestoreRect(x0, 0, saved, false);
                const Adapter& saved_screen = std::as_const(saved_side.io).Screen();
                ASSERT_TRUE(screen.pixels == saved_screen.pixels)
                    << "mode " << mode << " round " << round << " put back " << put_back;
                ASSERT_TRUE(screen.drawn_glyphs == saved_screen.drawn_glyphs) << "mode " << mode << " round " << round;
            }
        }
        EXPECT_EQ(kept_side.faults.count, 0);
        EXPECT_EQ(saved_side.faults.count, 0);
    }
}

TEST(PlatformTest, AGlyphDrawnAgainAfterOtherDrawingShowsWhole) {
    // A glyph written over itself is skipped; every other way of writing
    // pixels into its cell must make the next write draw it again.
    struct Case {
        const char* what;
        std::function<void(Platform&, WordBuffer&)> draw;
    };
    const Case cases[] = {
        {"line", [](Platform& io, WordBuffer&) { io.DrawLine(0, 16 * 3 + 5, 639, 16 * 3 + 9, 12); }},
        {"point", [](Platform& io, WordBuffer&) { io.PlotPoint(8 * 5 + 3, 16 * 3 + 2, 12); }},
        {"restored rectangle",
         [](Platform& io, WordBuffer& buffer) { io.RestoreRect(8 * 5 - 3, 16 * 3 - 4, buffer, true); }},
        {"clear", [](Platform& io, WordBuffer&) { io.ClearScreen(); }},
        {"other ink",
         [](Platform& io, WordBuffer&) {
             io.SetColour(9);
             io.MoveCursor(4, 6);
             io.WriteText("A");
         }},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.io.SetScreenMode(kModeVga);
        WordBuffer buffer;
        f.io.AllocateBuffer(buffer, 200, false);
        f.io.SaveRect(0, 0, 19, 19, buffer);
        f.io.SetColour(14);
        f.io.MoveCursor(4, 6);
        f.io.WriteText("A");
        const Adapter drawn = f.io.Screen();
        c.draw(f.io, buffer);
        f.io.SetColour(14);
        f.io.MoveCursor(4, 6);
        f.io.WriteText("A");
        for (int y = 16 * 3; y < 16 * 4; ++y) {
            for (int x = 8 * 5; x < 8 * 6; ++x)
                ASSERT_EQ(Px(f.io, x, y), drawn.Pixel(x, y)) << c.what << " at " << x << "," << y;
        }
        EXPECT_EQ(f.faults.count, 0) << c.what;
    }
}

TEST(PlatformTest, RectangleBuffersAreCheckedNotOverrun) {
    Fixture f;
    f.io.SetScreenMode(kModeVga);
    WordBuffer strip;
    f.io.AllocateBuffer(strip, 20000, true);
    f.io.SaveRect(0, 0, 159, 479, strip);  // one graph strip fits its buffer
    EXPECT_EQ(f.faults.count, 0);
    f.io.SaveRect(0, 0, 319, 479, strip);  // two do not
    EXPECT_EQ(f.faults.count, 1);
    WordBuffer cursor;
    f.io.AllocateBuffer(cursor, 100, false);
    f.io.SaveRect(7, 15, 15, 31, cursor);  // one 8x16 cell with its border
    EXPECT_EQ(f.faults.count, 1);
    f.io.SaveRect(-1, 15, 7, 31, cursor);  // off the page
    EXPECT_EQ(f.faults.count, 2);
    f.io.RestoreRect(635, 0, cursor, false);  // would leave the page
    EXPECT_EQ(f.faults.count, 3);

    f.io.SetScreenMode(kModeCga1);
    WordBuffer cga;
    f.io.AllocateBuffer(cga, 8500, true);
    f.io.SaveRect(0, 0, 319, 199, cga);
    f.io.SetScreenMode(kModeCga2);
    f.io.SaveRect(0, 0, 639, 199, cga);
    EXPECT_EQ(f.faults.count, 3);
}

TEST(PlatformTest, LowMemoryRefusesOnlyTheGraphImageBuffers) {
    PlatformOptions options;
    options.low_memory = true;
    Fixture f("", options);
    WordBuffer image;
    WordBuffer work;
    f.io.AllocateBuffer(image, 20000, true);
    f.io.AllocateBuffer(work, 30000, false);
    EXPECT_FALSE(image.Allocated());
    EXPECT_TRUE(work.Allocated());
    EXPECT_EQ(f.faults.count, 1);
}

TEST(PlatformTest, ModesTheAdapterLacksFault) {
    PlatformOptions options;
    options.adapter = AdapterKind::Ega;
    Fixture f("", options);
    f.io.SetScreenMode(kModeVga);
    EXPECT_EQ(f.faults.count, 1);
    EXPECT_EQ(f.io.Screen().mode, kTextMode);
    f.io.SetScreenMode(kModeEga);
    EXPECT_EQ(f.io.Screen().mode, kModeEga);
    EXPECT_EQ(f.faults.count, 1);
}

TEST(PlatformTest, TextWrapsAtTheLastColumnAndScrollsOnlyOnALineEnd) {
    Fixture f;
    f.io.MoveCursor(25, 1);
    f.io.WriteText(std::string(80, 'x'));
    EXPECT_EQ(f.io.Screen().pages[0][24 * 80].ch, 'x');  // a full last row does not scroll
    f.io.MoveCursor(1, 1);
    f.io.WriteText("top");
    f.io.MoveCursor(25, 1);
    f.io.WriteText("end", true);  // a line end on the last row does
    EXPECT_EQ(f.io.Screen().pages[0][23 * 80].ch, 'e');
    EXPECT_EQ(f.io.Screen().pages[0][0].ch, ' ');
    f.io.MoveCursor(3, 79);
    f.io.WriteText("abc");
    EXPECT_EQ(f.io.Screen().pages[0][3 * 80].ch, 'c');
    f.io.MoveCursor(26, 1);
    EXPECT_EQ(f.faults.count, 1);
}

TEST(PlatformTest, WriteNumberUsesTheStandardFormatAndPrintZones) {
    Fixture f;
    f.io.MoveCursor(1, 1);
    f.io.WriteNumber(-7.5f, Ending::Zone);
    EXPECT_EQ(f.io.CursorColumn(), 15);
    f.io.WriteNumber(0.5f, Ending::Zone);
    EXPECT_EQ(f.io.CursorColumn(), 29);
    f.io.WriteNumber(3);
    EXPECT_EQ(f.io.CursorColumn(), 32);
    std::string row;
    for (int c = 0; c < 32; ++c) row += static_cast<char>(f.io.Screen().pages[0][static_cast<size_t>(c)].ch);
    EXPECT_EQ(row, "-7.5           .5            3  ");
}

TEST(PlatformTest, TextCellsReadBackFromGraphicsPixels) {
    Fixture f;
    f.io.SetScreenMode(kModeVga);
    f.io.SetColour(14);
    f.io.MoveCursor(30, 3);
    f.io.WriteText("f(");
    EXPECT_EQ(f.io.ReadScreenChar(30, 3), 'f');
    EXPECT_EQ(f.io.ReadScreenChar(30, 4), '(');
    EXPECT_EQ(f.io.ReadScreenChar(30, 5), ' ');
    f.io.SetScreenMode(kModeCga1);
    f.io.MoveCursor(25, 40);
    f.io.WriteText("Z");
    EXPECT_EQ(f.io.ReadScreenChar(25, 40), 'Z');
    f.io.ReadScreenChar(25, 41);  // CGA1 has 40 columns
    EXPECT_EQ(f.faults.count, 1);
}

TEST(PlatformTest, CopyPageSavesAndRestoresTheTextScreen) {
    Fixture f;
    f.io.MoveCursor(5, 5);
    f.io.SetColour(20, 3);
    f.io.WriteText("S");
    f.io.CopyPage(0, 2);
    f.io.ClearScreen();
    f.io.CopyPage(2, 0);
    EXPECT_EQ(f.io.Screen().pages[0][4 * 80 + 4], (TextCell{'S', 20, 3}));
}

TEST(PlatformTest, PauseEndsOnlyAtAKeyPressedDuringIt) {
    // The first key closes a wait without limit and stays unread.
    Fixture f("ab");
    f.io.Pause(0);
    EXPECT_EQ(f.frontend.NowMs(), 0);
    // A key already waiting does not end a timed pause, nor does a key
    // without a wait in the script.
    f.io.Pause(3);
    EXPECT_EQ(f.frontend.NowMs(), 3000);
    EXPECT_EQ(f.io.ReadKey(), "a");
    EXPECT_EQ(f.io.ReadKey(), "");

    Fixture g("{wait 1500}x");
    g.io.Pause(4);
    EXPECT_EQ(g.frontend.NowMs(), 1500);
    EXPECT_EQ(g.io.ReadKey(), "x");
}

TEST(PlatformTest, ReadKeyNeverBlocksAndTicksTheClock) {
    Fixture f("{wait 5}q");
    EXPECT_EQ(f.io.ReadKey(), "");
    EXPECT_EQ(f.frontend.NowMs(), 1);
    int polls = 1;
    while (f.io.ReadKey().empty()) ++polls;
    EXPECT_EQ(polls, 5);
    // With the script used up, a wait for a key ends the run.
    EXPECT_THROW(f.io.AwaitKey(), RunEnded);
}

// The drawing loops' polls, most of them answered from the front-end's count
// of quiet ones, tick the clock as ReadKey does: each timed key comes at its
// poll, and the clock reads right in between.
TEST(PlatformTest, PollKeyTicksTheClockAsReadKeyDoes) {
    Fixture f("{wait 700}q{wait 300}r");
    int empty = 0;
    while (f.io.PollKey().empty()) {
        if (++empty == 250) {
            EXPECT_EQ(f.frontend.NowMs(), 250);
        }
    }
    EXPECT_EQ(empty, 700);
    EXPECT_EQ(f.frontend.NowMs(), 700);
    empty = 0;
    while (f.io.PollKey().empty()) ++empty;
    EXPECT_EQ(empty, 300);
    EXPECT_EQ(f.frontend.NowMs(), 1000);
}

TEST(PlatformTest, PrinterKeepsItsOwnColumnAndReportsFailure) {
    Fixture f;
    f.io.PrinterWrite("Arrels:", Ending::Zone);
    f.io.PrinterWrite(1.4125f, Ending::Newline);
    EXPECT_EQ(f.io.PrinterPort().Sent(), "Arrels:        1.4125 \r\n");
    EXPECT_EQ(f.io.CursorColumn(), 1);

    PlatformOptions options;
    options.printer_path = "/nonexistent-dir/printer";
    Fixture broken("", options);
    broken.io.PrinterWrite("x");
    EXPECT_EQ(broken.faults.count, 1);
}

}  // namespace
}  // namespace velunis
