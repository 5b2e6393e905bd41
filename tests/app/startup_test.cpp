// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up as a user sees it: the title screens, the profile trial with its
// fall-back chain, the switches of the command tail, the no-adapter end.
#include <gtest/gtest.h>

#include "app/title_screens.h"
#include "support/headless_run.h"
#include "support/case_names.h"

namespace velunis {
namespace {

using testing::RunScript;

// With no keys at all the run ends where the title screen waits for its first one, so the checks
// see that screen. Rows and columns count from 1, and TextAt takes row, first column and length:
// (25, 78, 3) reads columns 78 to 80, the end of the last row.
TEST(StartupTest, EmptyScriptEndsOnTheTitleScreen) {
    auto run = RunScript("");
    EXPECT_EQ(run.TextAt(7, 39, 16), "versió en català");
    EXPECT_EQ(run.TextAt(20, 62, 6), "premeu");
    EXPECT_EQ(run.TextAt(21, 62, 9), "qualsevol");
    EXPECT_EQ(run.TextAt(22, 62, 5), "tecla");
    EXPECT_EQ(run.TextAt(1, 1, 3), "┌──");
    EXPECT_EQ(run.TextAt(25, 78, 3), "──┘");
    // Panels by their colours.
    EXPECT_EQ(run.Cell(20, 62).fg, 30);
    EXPECT_EQ(run.Cell(20, 62).bg, 5);
    EXPECT_EQ(run.Cell(12, 6).bg, 1);      // blue panel
    EXPECT_EQ(run.Cell(13, 50).bg, 6);     // brown panel
    EXPECT_EQ(run.Cell(8, 21).bg, 0);      // black band
    EXPECT_EQ(run.Cell(23, 7).bg, 8);      // shadow under the blue panel
    EXPECT_EQ(run.Cell(24, 75).bg, 8);     // shadow of the magenta panel
    EXPECT_EQ(run.Cell(18, 44).ch, 220);   // ▄
    EXPECT_EQ(run.Cell(2, 2).bg, 7);
    // Drawing the title screen adds nothing to the virtual clock.
    EXPECT_EQ(run.State()["VirtualMs"], 0);
}

// Both runs spend 4000 ms outside the information screen: 64000 less its full 60000 leaves 4000,
// and 4000 plus the scripted wait of 1000 gives the 5000 of the second run. Changing a start-up
// pause moves both pairs of bounds.
TEST(StartupTest, OneKeyLeavesTheInformationScreenItsFullMinute) {
    auto one_key = RunScript("A");
    // The main form's first look at the keyboard adds a millisecond.
    EXPECT_GE(one_key.State()["VirtualMs"], 64000);
    EXPECT_LT(one_key.State()["VirtualMs"], 64010);
    EXPECT_EQ(one_key.State()["ProfileName"], "");
    // A key pressed during the information screen ends it at once.
    auto two_keys = RunScript("A{wait 1000}B");
    EXPECT_GE(two_keys.State()["VirtualMs"], 5000);
    EXPECT_LT(two_keys.State()["VirtualMs"], 5010);
}

TEST(StartupTest, InformationScreenIsFramedDarkGreyWithYellowText) {
    // The screen is drawn through a Platform of its own, without the title screen or the main
    // form, so apart from the colour set first the cells and the clock show only what
    // ShowInformationScreen did.
    HeadlessFrontend frontend({});
    Platform io(frontend, {});
    io.SetColour(0, 8);   // the paper the title screen leaves
    ShowInformationScreen(io);
    const Adapter& a = io.Screen();
    // A page is a flat array of 80 cells a row, while row and col count from 1: (1, 1) is index 0
    // and (25, 80) is 24 * 80 + 79 = 1999. Neither may be 0: (1, 0) gives -1, which the cast turns
    // into a huge index.
    auto cell = [&](int row, int col) { return a.pages[0][static_cast<size_t>((row - 1) * 80 + col - 1)]; };
    EXPECT_EQ(cell(1, 1).ch, 201);    // ╔
    EXPECT_EQ(cell(1, 2).ch, 205);    // ═
    EXPECT_EQ(cell(25, 80).ch, 188);  // ╝
    // Rows 1 and 25 are left out because they hold the corners.
    for (int row = 2; row <= 24; ++row) {
        EXPECT_EQ(cell(row, 1).ch, 186) << "row " << row;
        EXPECT_EQ(cell(row, 80).ch, 186) << "row " << row;
    }
    EXPECT_EQ(cell(10, 40).bg, 8);
    EXPECT_EQ(cell(18, 30).fg, 14);
    // Every text line starts well inside the frame.
    for (int row = 3; row <= 23; ++row) EXPECT_EQ(cell(row, 2).ch, ' ') << "row " << row;
    // The script is empty, so no key cuts the screen short and the clock shows its whole minute.
    EXPECT_EQ(frontend.NowMs(), 60000);
}

// One command line and what must follow from it. An option and its value are two entries of args,
// as the shell would hand them over. no_graph_print stays an empty string unless the tail has n.
struct ProfileCase {
    std::vector<std::string> args;
    std::string profile_mode_name;
    int screen_mode;
    int text_rows;
    int plot_step;
    std::string keep_graph_image;
    std::string no_graph_print;
};

// A blank goes in only once something has been joined: {"e", "m"} gives "e m", and no words give
// an empty string.
std::string Words(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
    return joined;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProfileCase.
void PrintTo(const ProfileCase& c, std::ostream* out) {
    *out << "'" << Words(c.args) << "' gives " << c.profile_mode_name;
}

class ProfileChoiceTest : public ::testing::TestWithParam<ProfileCase> {};

// The single key A leaves the title screen and the information screen then runs out, so the state
// is that of the main form, which shows the profile's name from row 2, column 74.
TEST_P(ProfileChoiceTest, TailAndAdapterChooseTheProfile) {
    const ProfileCase& c = GetParam();
    auto run = RunScript("A", c.args);
    const auto state = run.State();
    EXPECT_EQ(state["ScreenMode"], c.screen_mode);
    EXPECT_EQ(state["TextRows"], c.text_rows);
    EXPECT_EQ(state["PlotStep"], c.plot_step);
    EXPECT_EQ(state["KeepGraphImage"], c.keep_graph_image);
    EXPECT_EQ(state["NoGraphPrint"], c.no_graph_print);
    // The length read is that of the expected name, 3 cells for VGA and 5 for CGA 1, so whatever
    // follows the name is not compared.
    EXPECT_EQ(run.TextAt(2, 74, static_cast<int>(c.profile_mode_name.size())), c.profile_mode_name);
}

// The adapter limits what a tail can get: e on a CGA adapter falls back to CGA 1, while 2 on an
// EGA adapter does get CGA 2. R doubles the plot step, from 1 to 2 on VGA and from 2 to 4 on CGA
// 1, and m turns KeepGraphImage to N.
INSTANTIATE_TEST_SUITE_P(
    Tails, ProfileChoiceTest,
    ::testing::Values(ProfileCase{{}, "VGA", 12, 30, 1, "S", ""},
                      ProfileCase{{"ega"}, "EGA", 9, 25, 1, "S", ""},
                      ProfileCase{{"cga"}, "CGA 1", 1, 25, 2, "S", ""},
                      ProfileCase{{"c2"}, "CGA 1", 1, 25, 2, "S", ""},
                      ProfileCase{{"2"}, "CGA 2", 2, 25, 1, "S", ""},
                      ProfileCase{{"e", "m"}, "EGA", 9, 25, 1, "N", ""},
                      ProfileCase{{"n"}, "VGA", 12, 30, 1, "S", "N"},
                      ProfileCase{{"C", "R"}, "CGA 1", 1, 25, 4, "S", ""},
                      ProfileCase{{"R"}, "VGA", 12, 30, 2, "S", ""},
                      ProfileCase{{"--adapter", "ega"}, "EGA", 9, 25, 1, "S", ""},
                      ProfileCase{{"--adapter", "cga"}, "CGA 1", 1, 25, 2, "S", ""},
                      ProfileCase{{"--adapter", "cga", "e"}, "CGA 1", 1, 25, 2, "S", ""},
                      ProfileCase{{"--adapter", "ega", "2"}, "CGA 2", 2, 25, 1, "S", ""}),
    [](const ::testing::TestParamInfo<ProfileCase>& p) {
        // Case names have to be unique within the suite. Words returns an empty string for a case
        // without arguments, so "no tail" stands in for it.
        return CaseName((p.param.args.empty() ? "no tail" : Words(p.param.args)) + " gives " + p.param.profile_mode_name,
                        p.index);
    });

TEST(StartupTest, EgaAdapterUsesEveryEgaValue) {
    auto run = RunScript("A", {"--adapter", "ega"});
    const auto s = run.State();
    EXPECT_EQ(s["ScreenMode"], 9);
    EXPECT_EQ(s["TextRows"], 25);
    // 1.1428572 is 8/7 as a float; the dumped value is narrowed to float too, so both sides have
    // the same precision.
    EXPECT_FLOAT_EQ(s["YScale"].get<float>(), 1.1428572f);
    EXPECT_EQ(s["XScale"], 1);
    // Read from the program's state itself, not from the dump. 25 text rows of 14 lines make 350,
    // the height of EGA mode 9.
    EXPECT_EQ(run.v->state.CellHeight, 14);
    EXPECT_EQ(run.v->state.BufferUpper[5], 25000);
}

// "Mode Pantalla: " fills columns 59 to 73, so NO TE starts at 74, where the profile cases read
// their name. The script has no key left for the box, so the run ends with it still showing.
TEST(StartupTest, NoAdapterShowsTheStopBoxOverTheMainScreen) {
    auto run = RunScript("A", {"--adapter", "none"});
    EXPECT_EQ(run.TextAt(2, 59, 20), "Mode Pantalla: NO TE");
    EXPECT_EQ(run.TextAt(10, 37, 8), "STOP !!!");
    EXPECT_EQ(run.Cell(10, 37).fg, 20);
    EXPECT_EQ(run.TextAt(12, 27, 27), "ORDENADOR SIN PLACA GRAFICA");
    EXPECT_EQ(run.TextAt(14, 27, 26), "Este programa necesita una");
    EXPECT_EQ(run.TextAt(16, 29, 23), "tarjeta: VGA, EGA, CGA.");
    EXPECT_EQ(run.TextAt(6, 17, 2), " 0");      // every axis value reads 0
    EXPECT_EQ(run.TextAt(6, 57, 1), "0");
    EXPECT_EQ(run.State()["ScreenMode"], 0);
    EXPECT_EQ(run.State()["Beeps"], 1);
}

// The second key, B, answers the stop box. Comparing whole rows of 80 blanks would reveal any
// remains of the box or of the main screen.
TEST(StartupTest, NoAdapterEndsOnAClearedScreenAfterAKey) {
    auto run = RunScript("AB", {"--adapter", "none"});
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.TextAt(row, 1, 80), std::string(80, ' '));
    EXPECT_EQ(run.Cell(1, 1).bg, 0);
}

TEST(StartupTest, LowMemoryRunsWithoutKeepingTheGraphImage) {
    auto run = RunScript("A", {"--low-memory"});
    EXPECT_EQ(run.State()["KeepGraphImage"], "N");
    EXPECT_FALSE(run.v->state.ImageBuffer[1].Allocated());
    EXPECT_TRUE(run.v->state.ImageBuffer[5].Allocated());
    EXPECT_EQ(run.v->state.ImageBuffer[5].upper_index, 30000);
    // The same key without the switch shows that the N above is the switch's doing and not the
    // default.
    auto normal = RunScript("A");
    EXPECT_TRUE(normal.v->state.ImageBuffer[4].Allocated());
    EXPECT_EQ(normal.State()["KeepGraphImage"], "S");
}

}  // namespace
}  // namespace velunis
