// SPDX-License-Identifier: GPL-2.0-or-later
// The shell window's terminal: what a program writes, as PC text cells, and
// the PC keys, as the bytes an xterm sends.
#include "platform/shell/shell_terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace velunis {
namespace {

constexpr int kTop = 5;
constexpr TextCell kUntouched{'#', 3, 5};

// A terminal on the rows from kTop down of a page that starts full of
// kUntouched, its default colours grey on black, its bytes kept.
struct TerminalOnPage {
    explicit TerminalOnPage(uint8_t ink = 7, uint8_t paper = 0) : terminal(kTop, ink, paper) {
        page.fill(kUntouched);
        terminal.ConnectTo([this](std::string_view bytes) { sent += bytes; });
    }
    // Feeds `bytes` and shows the terminal.
    void Show(const std::string& bytes) {
        terminal.Feed(bytes);
        terminal.Show(page);
    }
    const TextCell& Cell(int row, int col) const { return page[static_cast<size_t>(row * kTextCols + col)]; }
    // A page row without its trailing blanks, in UTF-8.
    std::string Row(int row) const {
        std::string cp437;
        for (int col = 0; col < kTextCols; ++col) cp437 += static_cast<char>(Cell(row, col).ch);
        const std::string text = Utf8FromCp437(cp437);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    TextPage page{};
    ShellTerminal terminal;
    std::string sent;
};

TEST(ShellTerminalTest, CellsTakeThePcColoursAndCharacters) {
    struct Case {
        const char* bytes;  // written at the start of the first row, the cursor then moved away
        TextCell first;
    };
    const Case cases[] = {
        {"x", {'x', 7, 0}},                        // the default colours
        {"\033[31;44mx", {'x', 4, 1}},             // ANSI red on blue is the PC's red on blue
        {"\033[33;46mx", {'x', 6, 3}},             // yellow is brown, cyan is cyan
        {"\033[1;33mx", {'x', 14, 0}},             // bold brown is yellow
        {"\033[1;93mx", {'x', 14, 0}},             // bold does not brighten a bright colour again
        {"\033[104mx", {'x', 7, 1}},               // a bright paper is the dark one: the paper has eight
        {"\033[7mx", {'x', 0, 7}},                 // reverse of grey on black
        {"\033[7;91mx", {'x', 0, 4}},              // reverse takes the ink's dark half as paper
        {"\033[5mx", {'x', 23, 0}},                // blinking
        {"\033[38;5;196mx", {'x', 4, 0}},          // 256 colours: the nearest PC colour
        {"\033[38;2;255;255;85mx", {'x', 14, 0}},  // true colour: yellow exactly
        {"\033[48;2;255;255;255mx", {'x', 7, 7}},  // white paper is the nearest of eight: grey
        {"\xc3\xa7", {135, 7, 0}},                 // ç in CP437
        {"\xe2\x82\xac", {'?', 7, 0}},             // the euro sign has no CP437 code
        {"\033[31mx\033[0my", {'x', 4, 0}},        // attributes end with the reset
    };
    for (const Case& c : cases) {
        TerminalOnPage t;
        t.Show(std::string(c.bytes) + "\033[10;10H");
        EXPECT_EQ(t.Cell(kTop, 0), c.first) << c.bytes;
    }
    TerminalOnPage t;
    t.Show("\033[31mx\033[0my\xe4\xb8\xadz\033[10;10H");
    EXPECT_EQ(t.Cell(kTop, 1), (TextCell{'y', 7, 0}));
    // A wide character takes two cells: the unknown sign and a blank.
    EXPECT_EQ(t.Cell(kTop, 2), (TextCell{'?', 7, 0}));
    EXPECT_EQ(t.Cell(kTop, 3), (TextCell{' ', 7, 0}));
    EXPECT_EQ(t.Cell(kTop, 4), (TextCell{'z', 7, 0}));
}

TEST(ShellTerminalTest, DefaultColoursAreThePagesWhenTheTerminalStarted) {
    TerminalOnPage t(14, 1);
    t.Show("a\033[32mb\033[0;7mc\033[10;10H");
    EXPECT_EQ(t.Cell(kTop, 0), (TextCell{'a', 14, 1}));
    EXPECT_EQ(t.Cell(kTop, 1), (TextCell{'b', 2, 1}));
    EXPECT_EQ(t.Cell(kTop, 2), (TextCell{'c', 1, 6}));
    EXPECT_EQ(t.Cell(kTop + 1, 0), (TextCell{' ', 14, 1}));
}

TEST(ShellTerminalTest, TheCursorIsItsCellInInverseUnlessHidden) {
    TerminalOnPage t;
    t.Show("\033[31;44mab\033[D");
    EXPECT_EQ(t.Cell(kTop, 0), (TextCell{'a', 4, 1}));
    EXPECT_EQ(t.Cell(kTop, 1), (TextCell{'b', 1, 4}));
    t.Show("\033[?25l");
    EXPECT_EQ(t.Cell(kTop, 1), (TextCell{'b', 4, 1}));
    t.Show("\033[?25h\033[3;5H");
    EXPECT_EQ(t.Cell(kTop + 2, 4), (TextCell{' ', 0, 7}));
    EXPECT_EQ(t.Cell(kTop, 1), (TextCell{'b', 4, 1}));
}

TEST(ShellTerminalTest, TheTerminalFillsTheRowsFromItsTopAndScrollsThereOnly) {
    TerminalOnPage t;
    EXPECT_EQ(t.terminal.Rows(), kTextRowsFixed - kTop);
    std::string lines;
    for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
    t.Show(lines);
    for (int row = 0; row < kTop; ++row) {
        for (int col = 0; col < kTextCols; ++col) ASSERT_EQ(t.Cell(row, col), kUntouched) << row << "," << col;
    }
    EXPECT_EQ(t.Row(kTop), "line 12");
    EXPECT_EQ(t.Row(kTextRowsFixed - 2), "line 30");
    EXPECT_EQ(t.Cell(kTextRowsFixed - 1, 0), (TextCell{' ', 0, 7}));
}

TEST(ShellTerminalTest, ThePageIsRewrittenOnlyWhenTheTerminalChanged) {
    TerminalOnPage t;
    t.Show("abc");
    t.page[static_cast<size_t>(kTop * kTextCols)] = kUntouched;
    t.Show("");
    EXPECT_EQ(t.Cell(kTop, 0), kUntouched) << "nothing changed, nothing drawn";
    t.Show("d");
    EXPECT_EQ(t.Row(kTop), "abcd");
}

TEST(ShellTerminalTest, TheAlternateScreenGivesBackWhatWasThere) {
    TerminalOnPage t;
    t.Show("before\r\n\033[?1049h\033[2J\033[Hfull screen");
    EXPECT_EQ(t.Row(kTop), "full screen");
    t.Show("\033[?1049l");
    EXPECT_EQ(t.Row(kTop), "before");
}

TEST(ShellTerminalTest, BellsAreCountedUntilTaken) {
    TerminalOnPage t;
    t.Show("\a1\a2\a");
    EXPECT_EQ(t.terminal.TakeBells(), 3);
    EXPECT_EQ(t.terminal.TakeBells(), 0);
    EXPECT_EQ(t.Row(kTop), "12");
}

TEST(ShellTerminalTest, PcKeysGoAsXtermBytes) {
    struct Case {
        Key key;
        std::string bytes;
    };
    const Case cases[] = {
        {ExtendedKey(Scan::Up), "\033[A"},
        {ExtendedKey(Scan::Down), "\033[B"},
        {ExtendedKey(Scan::Right), "\033[C"},
        {ExtendedKey(Scan::Left), "\033[D"},
        {ExtendedKey(Scan::Home), "\033[H"},
        {ExtendedKey(Scan::End), "\033[F"},
        {ExtendedKey(Scan::PgUp), "\033[5~"},
        {ExtendedKey(Scan::PgDn), "\033[6~"},
        {ExtendedKey(Scan::Ins), "\033[2~"},
        {ExtendedKey(Scan::Del), "\033[3~"},
        {ExtendedKey(Scan::CtrlLeft), "\033[1;5D"},
        {ExtendedKey(Scan::CtrlRight), "\033[1;5C"},
        {ExtendedKey(Scan::F1), "\033OP"},
        {ExtendedKey(Scan::F5), "\033[15~"},
        {ExtendedKey(Scan::F10), "\033[21~"},
        {ExtendedKey(Scan::F11), ""},  // beyond the PC's ten
        {ExtendedKey(Scan::AltF1), ""},
        {PlainKey(Control::Enter), "\r"},
        {PlainKey(Control::Backspace), "\x7f"},
        {PlainKey(Control::Tab), "\t"},
        {PlainKey(Control::Esc), "\033"},
        {PlainKey(Control::CtrlC), "\x03"},
        {PlainKey(127), "\x7f"},
        {PlainKey('a'), "a"},
        {PlainKey(0x82), "\xc3\xa9"},  // é in CP437
        {PlainKey(0xE1), "\xc3\x9f"},  // ß in CP437
        {Key{}, ""},
    };
    for (const Case& c : cases) {
        TerminalOnPage t;
        t.terminal.Type(c.key);
        EXPECT_EQ(t.sent, c.bytes) << "key code " << static_cast<int>(LastCode(c.key));
    }
}

TEST(ShellTerminalTest, QueriesAreAnsweredThroughTheReply) {
    TerminalOnPage t;
    t.Show("ab\r\n\033[3C\033[6n");
    EXPECT_EQ(t.sent, "\033[2;4R");
    t.sent.clear();
    t.Show("\033[c");
    EXPECT_TRUE(t.sent.starts_with("\033[?")) << t.sent;
}

}  // namespace
}  // namespace velunis
