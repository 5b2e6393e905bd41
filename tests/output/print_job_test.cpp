// SPDX-License-Identifier: GPL-2.0-or-later
// The print job's bytes, the graph copy of the CGA profiles and a failing printer.
#include <gtest/gtest.h>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::HeadlessRun;
using testing::RunScript;

// Runs key scripts through RunScript and checks both the bytes sent to the printer port and the
// screen left behind. Scripts mix plain characters with named keys such as {Enter}, and the second
// argument holds command-line switches. Some tests repeat a script with one more key, so that the
// difference shows what answering a box does.
const std::string kHeader = std::string("\r\n\r\n") + "\x1b" "D\x0f#" + std::string(1, '\0') + "\x1bG\r\n\x1b" "E\r\n";

std::string Sent(const HeadlessRun& run) { return run.platform->PrinterPort().Sent(); }

// The meeting point of X and -X is proved exactly: the y bound is the one a study starts with.
TEST(PrintJobTest, IntersectionListWithTheErrorLine) {
    auto run = RunScript("AX{Down}-X{Enter}TCI");
    // 0x0E turns on double width for one line, so each function text needs its own. The tab before
    // y runs to the stop at column 15 set in kHeader.
    const std::string expected = kHeader + "\x0eX\r\n\x0e-X\r\n\r\n\r\n" + "\x0ePunts de tall:\r\n\r\n" +
                                 "x =  0 \ty =  0 \r\n" + "\r\n\r\n" + "Error: \xebx = \xf1 .025      \xeby = \xf1 .001 " +
                                 "\r\n\r\n";
    EXPECT_EQ(Sent(run), expected);
    // In VGA the graph copy is only announced.
    EXPECT_EQ(run.TextAt(30, 1, 38), "Opció imprimir pantalla només mode CGA");
    EXPECT_EQ(run.State()["CalcStatus"], 40);   // waiting inside the job
}

TEST(PrintJobTest, MenuLinePrintPrintsNoList) {
    // Functions go into the first, third and fifth lines; the empty ones between leave no gap on
    // paper.
    auto run = RunScript("AX^2{Down}{Down}1{Down}{Down}SIN(X){Enter}I", {"n"});
    EXPECT_EQ(Sent(run), kHeader + "\x0eX^2\r\n\x0e" "1\r\n\x0eSIN(X)\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(run.TextAt(30, 1, 24), "Menú anterior, Imprimir ");
    EXPECT_EQ(run.State()["CalcStatus"], 0);
}

TEST(PrintJobTest, CgaAsksBeforeCopyingTheGraph) {
    auto box = RunScript("AX{Down}-X{Enter}TCI", {"C"});
    EXPECT_EQ(box.TextAt(9, 28, 27), "IMPRESSIO DE LA GRAFICA !!!");
    EXPECT_EQ(box.TextAt(12, 10, 62), "Si desitja  continuar asseguri's que està instal.lat GRAPHICS.");
    EXPECT_EQ(box.TextAt(15, 34, 2), "Sí");

    // The refused copy gives the baseline: everything the job prints before the graph.
    auto no = RunScript("AX{Down}-X{Enter}TCIN", {"C"});
    const std::string without_copy = Sent(no);
    EXPECT_EQ(no.platform->Screen().mode, kModeCga1);
    EXPECT_EQ(no.TextAt(25, 1, 24), "Menú anterior, Imprimir ");

    auto yes = RunScript("AX{Down}-X{Enter}TCIS", {"C"});
    const std::string with_copy = Sent(yes);
    // The substr calls below start at the baseline's length, which throws if the output is
    // shorter.
    ASSERT_GT(with_copy.size(), without_copy.size());
    EXPECT_EQ(with_copy.substr(0, without_copy.size()), without_copy);
    const std::string unit_line = "\r\n\r\nValor Unitat eix X: 1       " "   Valor Unitat eix Y: 1 \r\n\r\n\r\n";
    EXPECT_EQ(with_copy.substr(without_copy.size(), unit_line.size()), unit_line);
    EXPECT_EQ(yes.platform->Screen().mode, kModeCga1);
}

TEST(PrintJobTest, SwitchNSkipsTheGraphCopy) {
    auto run = RunScript("AX{Down}-X{Enter}TCI", {"C", "N"});
    EXPECT_NE(run.TextAt(9, 28, 27), "IMPRESSIO DE LA GRAFICA !!!");
    EXPECT_EQ(run.TextAt(25, 1, 24), "Menú anterior, Imprimir ");
    auto vga = RunScript("AX{Down}-X{Enter}TCI", {"N"});
    EXPECT_NE(vga.TextAt(30, 1, 38), "Opció imprimir pantalla només mode CGA");
}

TEST(PrintJobTest, FailingPrinterShowsTheStopBoxAndTheMenuGoesOn) {
    // The folder does not exist, so the printer file cannot be opened.
    auto box = RunScript("AX{Enter}I", {"--printer", "/nonexistent-dir/printer"});
    EXPECT_EQ(box.TextAt(13, 28, 25), "LA IMPRESSORA NO FUNCIONA");
    EXPECT_EQ(box.TextAt(11, 37, 8), "STOP !!!");
    EXPECT_EQ(box.TextAt(2, 59, 15), "Mode Pantalla: ");
    // The extra key dismisses the box.
    auto after = RunScript("AX{Enter}Ix", {"--printer", "/nonexistent-dir/printer"});
    EXPECT_EQ(after.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions");
    EXPECT_EQ(after.State()["CalcStatus"], 0);
}

}  // namespace
}  // namespace velunis
