// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics dump to the printer: ESC/P bit-image bands, one dot per
// pixel (CGA rows and CGA1 columns doubled), colour 0 as white paper.
#include <gtest/gtest.h>

#include "support/count_faults.h"

#include "platform/headless/headless_frontend.h"
#include "platform/print_screen.h"

namespace velunis {
namespace {

using testing::CountFaults;

// The order of the members matters: io is built on frontend, so frontend is declared first. The
// handler is installed in the constructor's body, when faults already exists.
struct Fixture {
    explicit Fixture(PlatformOptions options = {}) : frontend(ParseKeyScript("")), io(frontend, std::move(options)) {
        io.InstallFaultHandler(&faults);
    }
    HeadlessFrontend frontend;
    Platform io;
    CountFaults faults;
};

// The dump cut into its bands: each band's column bytes, checked to be
// framed as ESC "*" m nL nH ... CR LF between ESC "3" 24 and ESC "2".
struct Dump {
    // Stays -1 if no band was parsed, a value no density byte can give.
    int density = -1;
    std::vector<std::string> bands;
    // The cast keeps 0x80 and above positive where char is signed; a missing band or column
    // throws.
    uint8_t At(size_t band, size_t column) const { return static_cast<uint8_t>(bands.at(band).at(column)); }
};

Dump Parse(const std::string& bytes) {
    Dump dump;
    // The literal is split because "\x1b3" would be read as one longer hex escape.
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x1b" "3" "\x18"));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b" "2");
    size_t at = 3;
    // Stops when only the two closing bytes, ESC "2", are left.
    while (at + 2 < bytes.size()) {
        EXPECT_EQ(bytes.substr(at, 2), "\x1b*") << "band " << dump.bands.size();
        // Without the band's opening bytes its length means nothing; leaving here also makes the
        // final size check fail.
        if (bytes.substr(at, 2) != "\x1b*") break;
        dump.density = static_cast<uint8_t>(bytes[at + 2]);
        // Low byte first: 640 columns come as 128 and 2, 128 + 2 * 256.
        const size_t columns = static_cast<uint8_t>(bytes[at + 3]) | (static_cast<uint8_t>(bytes[at + 4]) << 8);
        // Cut by length, not by looking for CR LF, since dot bytes may hold those same values.
        dump.bands.push_back(bytes.substr(at + 5, columns));
        at += 5 + columns;
        EXPECT_EQ(bytes.substr(at, 2), "\r\n");
        at += 2;
    }
    EXPECT_EQ(at + 2, bytes.size());
    return dump;
}

TEST(PrintScreenTest, VgaScreenPrintsOneDotPerPixelTopPinFirst) {
    Fixture f;
    f.io.SetScreenMode(kModeVga);
    f.io.PlotPoint(0, 0, 15);
    f.io.PlotPoint(5, 7, 1);
    f.io.PlotPoint(10, 9, 14);
    f.io.PlotPoint(10, 10, 14);
    f.io.PlotPoint(639, 479, 4);
    // Moved off the margin so that the check for column 1 below proves something.
    f.io.PrinterPort().column = 20;
    PrintScreenEscP(f.io);

    const Dump dump = Parse(f.io.PrinterPort().Sent());
    EXPECT_EQ(dump.density, 4);
    ASSERT_EQ(dump.bands.size(), 60u);
    for (const std::string& band : dump.bands) ASSERT_EQ(band.size(), 640u);
    EXPECT_EQ(dump.At(0, 0), 0x80);
    EXPECT_EQ(dump.At(0, 5), 0x01);
    // Rows 9 and 10 are the second and third dots of band 1: 0x40 + 0x20.
    EXPECT_EQ(dump.At(1, 10), 0x60);
    EXPECT_EQ(dump.At(59, 639), 0x01);
    EXPECT_EQ(dump.At(0, 1), 0x00);
    EXPECT_EQ(dump.At(1, 9), 0x00);
    // The head is back at the left margin.
    EXPECT_EQ(f.io.PrinterPort().column, 1);
    EXPECT_EQ(f.faults.count, 0);
}

TEST(PrintScreenTest, EgaLastBandHoldsTheRowsLeft) {
    Fixture f;
    f.io.SetScreenMode(kModeEga);
    f.io.PlotPoint(3, 349, 2);
    PrintScreenEscP(f.io);
    const Dump dump = Parse(f.io.PrinterPort().Sent());
    ASSERT_EQ(dump.bands.size(), 44u);   // 350 rows: 43 full bands and 6 rows
    // Row 349 is 43 * 8 + 5, so the dot is 0x80 >> 5.
    EXPECT_EQ(dump.At(43, 3), 0x04);
}

TEST(PrintScreenTest, CgaRowsAndCga1ColumnsPrintTwice) {
    Fixture f;
    f.io.SetScreenMode(kModeCga2);
    f.io.PlotPoint(7, 0, 1);
    f.io.PlotPoint(8, 199, 1);
    PrintScreenEscP(f.io);
    Dump dump = Parse(f.io.PrinterPort().Sent());
    ASSERT_EQ(dump.bands.size(), 50u);
    ASSERT_EQ(dump.bands[0].size(), 640u);
    EXPECT_EQ(dump.At(0, 7), 0xC0);
    // Row 199 becomes dots 398 and 399, the last two of band 49, which starts at dot 392.
    EXPECT_EQ(dump.At(49, 8), 0x03);

    Fixture g;
    g.io.SetScreenMode(kModeCga1);
    g.io.Screen().cga1_background = 8;   // shown grey, still paper
    g.io.PlotPoint(1, 0, 2);
    g.io.PlotPoint(2, 5, 3);
    PrintScreenEscP(g.io);
    dump = Parse(g.io.PrinterPort().Sent());
    ASSERT_EQ(dump.bands.size(), 50u);
    ASSERT_EQ(dump.bands[0].size(), 640u);
    EXPECT_EQ(dump.At(0, 1), 0x00);
    // Pixel 1 covers printed columns 2 and 3, and row 0 covers the two top dots.
    EXPECT_EQ(dump.At(0, 2), 0xC0);
    EXPECT_EQ(dump.At(0, 3), 0xC0);
    EXPECT_EQ(dump.At(0, 4), 0x00);
    EXPECT_EQ(dump.At(1, 4), 0x30);   // row 5 is dots 10 and 11: the second band
    EXPECT_EQ(dump.At(1, 5), 0x30);
}

TEST(PrintScreenTest, TextScreenPrintsNothing) {
    Fixture f;
    f.io.WriteText("text");
    PrintScreenEscP(f.io);
    // Not even the line-spacing codes are sent.
    EXPECT_EQ(f.io.PrinterPort().Sent(), "");
    EXPECT_EQ(f.faults.count, 0);
}

TEST(PrintScreenTest, PrinterThatFailsIsAFault) {
    PlatformOptions options;
    options.printer_path = ::testing::TempDir() + "no-such-folder/printer.prn";
    Fixture f(options);
    f.io.SetScreenMode(kModeCga2);
    PrintScreenEscP(f.io);
    // A dump of 50 bands to a path that cannot be opened raises one fault, not one for each band.
    EXPECT_EQ(f.faults.count, 1);
}

}  // namespace
}  // namespace velunis
