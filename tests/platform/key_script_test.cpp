// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "support/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/key_script.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;

// Tests scripts of key presses, in which characters stand for themselves and names in braces stand
// for other keys or for a wait. Keys() plays a script to its end, and the tests compare the
// outcome with raw PC keys, where Ext builds the form with a leading zero and a scan code. A
// faulty script throws from the constructor with its line and column. Reading the text from a path
// instead returns false and fills in a message.
Key Ext(int scan) { return Key{'\0', static_cast<char>(scan)}; }

// Peek leaves the key in place and Take moves past it, so both are needed for the loop to advance
// and end. size() stays the total of the script while Left() falls to zero.
std::vector<ScriptKey> Keys(const std::string& text) {
    KeyScript script(text);
    std::vector<ScriptKey> keys;
    while (script.Left() > 0) {
        keys.push_back(script.Peek());
        script.Take();
    }
    EXPECT_EQ(keys.size(), script.size());
    EXPECT_EQ(script.Taken(), script.size());
    return keys;
}

// The line feed before {Up} gives no key, and {pgdn} shows that case does not matter in a name.
// {#200} is the byte 0xC8 itself, while ç is converted to its CP437 byte 0x87.
TEST(KeyScriptTest, CharactersAndNamedKeys) {
    const auto keys = Keys("x^2 {Enter}{F1}{F10}{Del}{Ctrl+L}{Ctrl+Left}{LBrace}{#200}ç\n{Up}{pgdn}");
    const std::vector<Key> expected = {"x",     "^",       "2",      " ",        "\r",       Ext(59),
                                       Ext(68), Ext(83),   "\x0c",   Ext(115),   "{",        "\xc8",
                                       "\x87",  Ext(72),   Ext(81)};
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].key, expected[i]) << "key " << i;
        EXPECT_FALSE(keys[i].wait_ms) << "key " << i;
    }
}

TEST(KeyScriptTest, WaitAppliesToTheNextKeyOnly) {
    // A wait is not a key of its own, so four keys come out. {wait 0} still sets wait_ms, which is
    // different from having no wait.
    const auto keys = Keys("a{wait 250}{Esc}b{wait 0}c");
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_FALSE(keys[0].wait_ms);
    EXPECT_EQ(*keys[1].wait_ms, 250);
    EXPECT_FALSE(keys[2].wait_ms);
    EXPECT_EQ(*keys[3].wait_ms, 0);
}

TEST(KeyScriptTest, LeadingByteOrderMarkIsSkipped) {
    // The literal is split because the A would otherwise be read as a further digit of \xBF.
    const auto keys = Keys("\xEF\xBB\xBF" "A{Enter}");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, "A");
    // Only at the start: elsewhere it is a character without a PC key.
    EXPECT_THROW(KeyScript("A\xEF\xBB\xBF"), KeyScriptError);
}

TEST(KeyScriptTest, WaitUpToADay) {
    const auto keys = Keys("{wait " + std::to_string(kMaxWaitMs) + "}a");
    EXPECT_EQ(*keys.at(0).wait_ms, kMaxWaitMs);
    // The second value is the largest signed 64-bit integer and the third fits no 64-bit integer,
    // so reading the digits must not wrap round into the allowed range.
    for (const std::string& too_long : {std::to_string(kMaxWaitMs + 1), std::string("9223372036854775807"),
                                        std::string("99999999999999999999999")}) {
        try {
            KeyScript("ab\n xy{wait " + too_long + "}a");
            ADD_FAILURE() << too_long << " was accepted";
        } catch (const KeyScriptError& e) {
            EXPECT_EQ(e.line, 2) << too_long;
            // The column is that of the opening brace, and spaces count: " xy" fills columns 1 to
            // 3.
            EXPECT_EQ(e.column, 4) << too_long;
        }
    }
}

TEST(KeyScriptTest, FaultsNameLineAndColumn) {
    struct Case {
        const char* script;
        int line;
        int column;
    };
    // A brace has to close on its own line. In the last case a is column 1, {wait 5} takes 2 to 9
    // and b is 10, which puts the bad byte at 11.
    for (const Case& c : {Case{"ab\ncd{Bogus}", 2, 3}, Case{"{wait x}", 1, 1}, Case{"\n\n  {Enter", 3, 3},
                          Case{"{#256}", 1, 1}, Case{"ok{F11}", 1, 3}, Case{"€", 1, 1}, Case{"a{wait -1}", 1, 2},
                          Case{"{Enter\n}", 1, 1}, Case{"a{wait 5}b\xff", 1, 11}}) {
        try {
            KeyScript{c.script};
            ADD_FAILURE() << c.script << " was accepted";
        } catch (const KeyScriptError& e) {
            EXPECT_EQ(e.line, c.line) << c.script;
            EXPECT_EQ(e.column, c.column) << c.script;
        }
    }
}

// A long line of keys with braces everywhere, and one brace left open at
// the start of a long line: each byte is looked at a bounded number of times.
TEST(KeyScriptTest, LongLines) {
    std::string line;
    for (int i = 0; i < 200000; ++i) line += "{Enter}a";
    EXPECT_EQ(KeyScript(line).size(), 400000u);
    try {
        KeyScript("{" + std::string(1 << 22, 'a'));
        ADD_FAILURE() << "an unclosed brace was accepted";
    } catch (const KeyScriptError& e) {
        EXPECT_EQ(e.column, 1);
        // The message must not quote the whole unclosed text, which is over four million
        // characters here.
        EXPECT_LT(std::string(e.what()).size(), 100u);
    }
}

class KeyScriptFileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    velunis::testing::TempFolder dir_{"keyfile"};
};

TEST_F(KeyScriptFileTest, ReadsAFileOrAPipeToItsEnd) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(Path("keys.txt")) << "A{Enter}";
    std::string text, error;
    ASSERT_TRUE(ReadKeyScriptFile(Path("keys.txt"), text, error)) << error;
    EXPECT_EQ(text, "A{Enter}");
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    ASSERT_EQ(write(pipe_fds[1], "xyz", 3), 3);
    // The reader sees the end of a pipe only once its write end is closed; left open, the read
    // below would block.
    close(pipe_fds[1]);
    ASSERT_TRUE(ReadKeyScriptFile("/proc/self/fd/" + std::to_string(pipe_fds[0]), text, error)) << error;
    close(pipe_fds[0]);
    // The same string held "A{Enter}" before, so reading must replace its contents and not append.
    EXPECT_EQ(text, "xyz");
}

TEST_F(KeyScriptFileTest, ReadingErrorsGiveTheReason) {
    std::ofstream(Path("big.txt")) << std::string(kMaxKeyScriptBytes + 1, 'a');
    // A private node of the endless zero device stands for any device that never ends.
    const bool have_device = mknod(Path("zero").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {{Path("missing"), "No such file"},
                               {dir_.string(), "it is a folder"},
                               {Path("big.txt"), "larger than 64 MB"},
                               // Its first page is not mapped: reading it fails.
                               {"/proc/self/mem", "Input/output error"}};
    if (have_device) cases.push_back({Path("zero"), "larger than 64 MB"});
    for (const Case& c : cases) {
        std::string text, error;
        EXPECT_FALSE(ReadKeyScriptFile(c.path, text, error)) << c.path;
        // rfind from position 0 can match only at the start, so this asks for the path as a
        // prefix.
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // GTEST_SKIP returns from the test, so it comes after the other cases have been checked.
    if (!have_device) GTEST_SKIP() << "mknod is not allowed here; the endless device was not tried";
}

}  // namespace
}  // namespace velunis
