// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "platform/keys.h"

namespace velunis {
namespace {

// The raw forms the keyboard buffer holds.
const Key kUpRaw{'\0', 72};
const Key kEscRaw = "\x1b";

TEST(KeysTest, ExtendedAndPlainKeysAreToldApart) {
    EXPECT_EQ(ExtendedKey(Scan::Up), kUpRaw);
    EXPECT_EQ(PlainKey(Control::Esc), kEscRaw);
    EXPECT_TRUE(IsExtended(kUpRaw));
    EXPECT_FALSE(IsExtended("H"));
    EXPECT_FALSE(IsExtended(""));
    EXPECT_EQ(ScanCode(kUpRaw), 72);
    // The letter H has character code 72, the same number as the scan code of Up. Only the leading
    // zero separates the two keys.
    EXPECT_EQ(ScanCode("H"), 0);
    EXPECT_EQ(PlainCode("H"), 'H');
    EXPECT_EQ(PlainCode(kUpRaw), -1);
    EXPECT_EQ(PlainCode(""), -1);
    // The offset counts from zero, so 9 steps on from F1 is F10.
    EXPECT_EQ(ExtendedKey(FunctionScan(Scan::F1, 9)), ExtendedKey(Scan::F10));
}

TEST(KeysTest, WholeKeyTestsDoNotConfuseLettersWithExtendedKeys) {
    EXPECT_TRUE(Is(kUpRaw, Scan::Up));
    EXPECT_FALSE(Is("H", Scan::Up));
    EXPECT_TRUE(Is(kEscRaw, Control::Esc));
    EXPECT_FALSE(Is(Key{'\0', 27}, Control::Esc));
    EXPECT_FALSE(Is("", Control::Esc));
}

// LastCodeIs ignores the leading zero, so a letter whose code equals the scan code matches too:
// ";" is 59, as is F1. An empty key has no last character and matches nothing.
TEST(KeysTest, LastCharacterTestsLetLettersActAsExtendedKeys) {
    struct Case {
        Key key;
        Scan scan;
    };
    for (const Case& c : {Case{"H", Scan::Up}, Case{"P", Scan::Down}, Case{";", Scan::F1}, Case{"K", Scan::Left},
                          Case{"M", Scan::Right}, Case{"Q", Scan::PgDn}, Case{"I", Scan::PgUp}}) {
        EXPECT_TRUE(LastCodeIs(c.key, c.scan)) << c.key;
        EXPECT_TRUE(LastCodeIs(ExtendedKey(c.scan), c.scan)) << c.key;
    }
    EXPECT_FALSE(LastCodeIs("", Scan::F1));
}

TEST(KeysTest, UpperCasingReachesEveryCharacter) {
    EXPECT_EQ(UpperCased("a"), "A");
    EXPECT_EQ(UpperCased("z"), "Z");
    EXPECT_EQ(UpperCased("{"), "{");
    EXPECT_EQ(UpperCased("\x87"), "\x87");  // ç stays as it is
    EXPECT_EQ(UpperCased(ExtendedKey(Scan::Up)), ExtendedKey(Scan::Up));
    // The scan code is upper-cased too.
    EXPECT_EQ(UpperCased(ExtendedKey(Scan::AltF1)), ExtendedKey(Scan::Up));
    // Ctrl+Left has scan code 115, the code of "s", and becomes 83, that of "S" and of Del.
    // Upper-casing can thus turn one extended key into another, so a test for such a key has to
    // use the key as it was before.
    EXPECT_EQ(UpperCased(ExtendedKey(Scan::CtrlLeft)), ExtendedKey(Scan::Del));
}

}  // namespace
}  // namespace velunis
