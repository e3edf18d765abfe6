/*
 * Runs ParseMnemonic over a table of marked texts and MnemonicKeyOf over single characters, with
 * accented letters given as Windows-1252 bytes.
 */
#include "platform/base/Mnemonic.h"

#include <gtest/gtest.h>

namespace terrix::platform {
namespace {

TEST(Mnemonic, MarkersAreTakenOutAndTheFirstMarksTheKey) {
    struct Case {
        const char* text;
        const char* shown;
        // Counted in the shown text, not the marked one: in "&&&Both" the first pair becomes one
        // ampersand at 0, so the marked B stands at 1. Without a marked character it is -1 and the
        // key is 0.
        int underline;
        char key;
    };
    const Case cases[] = {
        {"&Add", "Add", 0, 'A'},
        {"S&ine", "Sine", 1, 'I'},
        {"Plain", "Plain", -1, 0},
        {"Fish && Chips", "Fish & Chips", -1, 0},
        {"&&&Both", "&Both", 1, 'B'},
        {"&One &Two", "One Two", 0, 'O'},  // only the first marker counts
        {"End&", "End", -1, 0},
        {"\xE9&\xE9t\xE9", "\xE9\xE9t\xE9", 1, '\xC9'},  // é answers to É
        {"&5 minutes", "5 minutes", 0, '5'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MnemonicText m = ParseMnemonic(c.text);
        EXPECT_EQ(m.shown, c.shown);
        EXPECT_EQ(m.underline, c.underline);
        EXPECT_EQ(m.key, c.key);
    }
}

TEST(Mnemonic, KeysOfLettersAreTheirCapitals) {
    EXPECT_EQ(MnemonicKeyOf('q'), 'Q');
    EXPECT_EQ(MnemonicKeyOf('Q'), 'Q');
    // Small and capital letters lie 0x20 apart here too: 0xFC - 0x20 = 0xDC.
    EXPECT_EQ(MnemonicKeyOf('\xFC'), '\xDC');  // ü
    EXPECT_EQ(MnemonicKeyOf('\xF7'), '\xF7');  // the division sign has no capital
    EXPECT_EQ(MnemonicKeyOf('1'), '1');
}

}  // namespace
}  // namespace terrix::platform
