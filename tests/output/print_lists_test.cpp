// SPDX-License-Identifier: GPL-2.0-or-later
// The result lists on paper, against the layout of the print job.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::RunScript;

const std::string kHeader = std::string("\r\n\r\n") + "\x1b" "D\x0f#" + std::string(1, '\0') + "\x1bG\r\n\x1b" "E\r\n";

std::string Sent(const testing::HeadlessRun& run) { return run.platform->PrinterPort().Sent(); }

// Compares with a golden file; on a mismatch the bytes are written beside
// it as NAME-ACTUAL for a look.
void ExpectGolden(const std::string& bytes, const std::string& name) {
    const std::string path = std::string(VELUNIS_SOURCE_DIR) + "/tests/output/golden/" + name;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() != bytes) {
        std::ofstream(path + "-ACTUAL", std::ios::binary) << bytes;
        ADD_FAILURE() << "printer bytes differ from " << path << "; see " << path << "-ACTUAL";
    }
}

TEST(PrintListsTest, RootsOfXSquaredMinusOneByteForByte) {
    auto run = RunScript("AX*X-1{Enter}O3CCI");
    ExpectGolden(Sent(run), "roots_print_job.escp");
    // The same bytes spelled out: heading, the two roots on samples, the error line.
    EXPECT_EQ(Sent(run), kHeader + "\x0eX*X-1\r\n\r\n\r\n\x0e" "Arrels:\r\n\r\nx = -1 \r\nx =  1 \r\n\r\n\r\n" +
                             "Error: \xebx = \xf1 .025      \xeby = \xf1 .001 \r\n\r\n");
}

TEST(PrintListsTest, MaximumLineHasItsTab) {
    auto run = RunScript("AX^3-3*X{Enter}O5CI");
    EXPECT_NE(Sent(run).find("\x0eM\x85xims:\r\n\r\nx = -1 \ty =  2 \r\n"), std::string::npos) << Sent(run);
}

TEST(PrintListsTest, AntiImageHeadingCarriesTheTypedY) {
    auto run = RunScript("AX^2{Enter}O22{Enter}CCI");
    EXPECT_NE(Sent(run).find("\x0e" "Antiimatges de: 2 \r\n\r\nx = -1.4142 \r\nx =  1.4142 \r\n"), std::string::npos)
        << Sent(run);
}

// One line per point the study found, of its kind; a column the sweep does
// not reach (the one without value next to the left end) gives no line.
TEST(PrintListsTest, DiscontinuityLinesSayWhatEachPointIs) {
    struct Case {
        const char* f;
        const char* lines;
    };
    for (const Case& c : {Case{"SIN(X)/X", "x =  0 \tlim =  1 \r\n"}, Case{"1/(X-1)^2", "x =  1 \tlim = \xf1\xec\r\n"},
                          Case{"ABS(X)/X", "x =  0 \tno t\x82 l\xa1mit: lim- =-1 lim+ = 1 \r\n"},
                          Case{"SIN(1/X)", "x =  0 \tno t\x82 l\xa1mit (oscil\xfala)\r\n"},
                          Case{"1/(X+7.475)", ""}}) {
        auto run = RunScript("A" + std::string(c.f) + "{Enter}O4CCCI");
        ASSERT_EQ(run.State()["SampleMark"]["7"].get<std::string>()[1] == 'N', std::string(c.lines).empty()) << c.f;
        const std::string heading = "\x0e" "Discontinu\x8btats a\x8bllades:\r\n\r\n";
        EXPECT_NE(Sent(run).find(heading + c.lines + "\r\n\r\nError:"), std::string::npos) << c.f << Sent(run);
    }
}

TEST(PrintListsTest, FiveFunctionsFiveDoubleWidthLines) {
    auto run = RunScript("AX{Down}X+1{Down}X+2{Down}X+3{Down}X+4{Enter}I");
    EXPECT_EQ(Sent(run), kHeader + "\x0eX\r\n\x0eX+1\r\n\x0eX+2\r\n\x0eX+3\r\n\x0eX+4\r\n\r\n\r\n\r\n\r\n");
}

// A study without a list prints the result its prompt line shows, below
// the function texts.
TEST(PrintListsTest, StudiesWithoutAListPrintTheirResultLine) {
    struct Case {
        const char* keys;
        const char* line;
    };
    for (const Case& c : {Case{"A1{Enter}O90{Enter}1{Enter}I", "Integral definida = 1"},
                          Case{"AX^2{Enter}OA0{Enter}2{Enter}I", "Integral de l\xa1nia = 4.647"},
                          Case{"AX^3{Enter}O12,5{Enter}CI", "x= 2.5 y= 15.625"},
                          Case{"AX^3{Enter}O81{Enter}CI", "x= 1 y'= 3"}}) {
        auto run = RunScript(c.keys);
        const std::string sent = Sent(run);
        const size_t texts_end = sent.find("\r\n\r\n\r\n", kHeader.size());
        ASSERT_NE(texts_end, std::string::npos) << c.keys;
        EXPECT_EQ(sent.substr(texts_end + 6, std::string(c.line).size() + 2), std::string(c.line) + "\r\n") << sent;
    }
}

}  // namespace
}  // namespace velunis
