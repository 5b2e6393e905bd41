// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "platform/headless/key_script.h"

namespace velunis {
namespace {

Key Ext(int scan) { return Key{'\0', static_cast<char>(scan)}; }

TEST(KeyScriptTest, CharactersAndNamedKeys) {
    const auto keys = ParseKeyScript("x^2 {Enter}{F1}{F10}{Del}{Ctrl+L}{Ctrl+Left}{LBrace}{#200}ç\n{Up}{pgdn}");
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
    const auto keys = ParseKeyScript("a{wait 250}{Esc}b");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FALSE(keys[0].wait_ms);
    EXPECT_EQ(*keys[1].wait_ms, 250);
    EXPECT_FALSE(keys[2].wait_ms);
}

TEST(KeyScriptTest, FaultsNameLineAndColumn) {
    struct Case {
        const char* script;
        int line;
        int column;
    };
    for (const Case& c : {Case{"ab\ncd{Bogus}", 2, 3}, Case{"{wait x}", 1, 1}, Case{"\n\n  {Enter", 3, 3},
                          Case{"{#256}", 1, 1}, Case{"ok{F11}", 1, 3}, Case{"€", 1, 1}}) {
        try {
            ParseKeyScript(c.script);
            ADD_FAILURE() << c.script << " was accepted";
        } catch (const KeyScriptError& e) {
            EXPECT_EQ(e.line, c.line) << c.script;
            EXPECT_EQ(e.column, c.column) << c.script;
        }
    }
}

}  // namespace
}  // namespace velunis
