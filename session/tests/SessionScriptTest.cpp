// The script of `terrix session`: what each line says, and the lines it refuses with their
// numbers before anything runs.

#include "session/SessionScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terrix::tool {
namespace {

using platform::MouseButton;

constexpr platform::SIZE kScreen{640, 480};

TEST(SessionScriptTest, EachActionReadsWhatItsLineSays) {
    std::string problem;
    const std::optional<SessionScript> script = ParseSessionScript(
        "# a comment, then a blank line\n"
        "\n"
        "  at 1.5  \n"
        "time-of-day 23:59:58.07\r\n"
        "idle 60\n"
        "menu 102\n"
        "type 201 Caf\xC3\xA9 au lait # not a comment\n"
        "type 202 \"  \\\"spaced\\\" \\\\ \"\n"
        "click 1\n"
        "pick 105 3\n"
        "key shift+Tab\n"
        "move 639 479\n"
        "button middle 0 10\n"
        "snapshot dialog the dialog.png\n"
        "snapshot screen \"/tmp/x y.png\"\n"
        "close\n"
        "end-session\n"
        "start-second\n"
        "at 62\n",
        kScreen, problem);
    ASSERT_TRUE(script) << problem;
    const std::vector<ScriptAction>& a = script->actions;
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(a[0].kind, ActionKind::At);
    EXPECT_EQ(a[0].ms, 1500);
    EXPECT_EQ(a[0].line, 3);
    EXPECT_EQ(a[0].source, "at 1.5");
    EXPECT_EQ(a[1].kind, ActionKind::TimeOfDay);
    EXPECT_EQ(a[1].timeOfDay.hours, 23);
    EXPECT_EQ(a[1].timeOfDay.minutes, 59);
    EXPECT_EQ(a[1].timeOfDay.seconds, 58);
    EXPECT_EQ(a[1].timeOfDay.hundredths, 7);
    EXPECT_EQ(a[2].kind, ActionKind::Idle);
    EXPECT_EQ(a[2].ms, 60'000);
    EXPECT_EQ(a[3].kind, ActionKind::Menu);
    EXPECT_EQ(a[3].id, 102);
    EXPECT_EQ(a[4].kind, ActionKind::Type);
    EXPECT_EQ(a[4].id, 201);
    EXPECT_EQ(a[4].text, "Caf\xE9 au lait # not a comment");  // in the code page
    EXPECT_EQ(a[5].text, "  \"spaced\" \\ ");
    EXPECT_EQ(a[6].kind, ActionKind::Click);
    EXPECT_EQ(a[6].id, 1);
    EXPECT_EQ(a[7].kind, ActionKind::Pick);
    EXPECT_EQ(a[7].id, 105);
    EXPECT_EQ(a[7].index, 3);
    EXPECT_EQ(a[8].kind, ActionKind::Key);
    EXPECT_EQ(a[8].key.virtualKey, platform::VK_TAB);
    EXPECT_TRUE(a[8].key.mods.shift);
    EXPECT_EQ(a[9].kind, ActionKind::Move);
    EXPECT_EQ(a[9].point, (platform::POINT{639, 479}));
    EXPECT_EQ(a[10].kind, ActionKind::Button);
    EXPECT_EQ(a[10].button, MouseButton::Middle);
    EXPECT_EQ(a[10].point, (platform::POINT{0, 10}));
    EXPECT_EQ(a[11].kind, ActionKind::Snapshot);
    EXPECT_FALSE(a[11].wholeScreen);
    EXPECT_EQ(a[11].text, "the dialog.png");
    EXPECT_TRUE(a[12].wholeScreen);
    EXPECT_EQ(a[12].text, "/tmp/x y.png");
    EXPECT_EQ(a[13].kind, ActionKind::Close);
    EXPECT_EQ(a[14].kind, ActionKind::EndSession);
    EXPECT_EQ(a[15].kind, ActionKind::StartSecond);
    EXPECT_EQ(a[16].ms, 62'000);
    EXPECT_EQ(a[16].line, 19);
}

TEST(SessionScriptTest, ABadLineRefusesTheWholeScriptNamingTheLine) {
    struct Case {
        std::string script;
        std::string problem;
    };
    const Case cases[] = {
        {"at 1\nclik 5\n", "line 2: there is no action 'clik'"},
        {"at\n", "line 1: the seconds are missing"},
        {"at -1\n", "line 1: a time is seconds with at most three decimals (12 or 2.5), not '-1'"},
        {"idle 1.2345\n", "line 1: a time is seconds with at most three decimals"},
        {"idle .5\n", "not '.5'"},
        {"idle 5.\n", "not '5.'"},
        {"idle 10000001\n", "line 1: a time is at most 10000000 seconds"},
        {"idle 9000000\nidle 2000000\n", "line 2: the script runs past 10000000 seconds here"},
        {"at 10\nidle 5\nat 12\n",
         "line 3: at 12.000 comes before the time the script has reached by then, 15.000"},
        {"time-of-day 24:00:00.00\n", "line 1: a time of day is HH:MM:SS.hh"},
        {"time-of-day 12:00:00\n", "line 1: a time of day is HH:MM:SS.hh"},
        {"time-of-day 12:60:00.00\n", "line 1: a time of day is HH:MM:SS.hh"},
        {"menu\n", "line 1: the id is missing"},
        {"menu 1x\n", "line 1: the id is a whole number from 0 to 65535, not '1x'"},
        {"menu 65536\n", "line 1: the id is a whole number from 0 to 65535, not '65536'"},
        {"menu 101 102\n", "line 1: unexpected '102' after menu"},
        {"type 201\n", "line 1: the text is missing"},
        {"type 201 \"open\n", "line 1: the text has no closing quote"},
        {"type 201 \"a\" b\n", "line 1: nothing may follow the closing quote of the text"},
        {"type 201 \"a\\b\"\n", "line 1: in quotes, \\ comes only before \" or \\"},
        {"type 201 \xE4\xB8\xAD\n", "line 1: the text cannot be typed: U+4E2D"},
        {"type 201 \"a\tb\"\n", "line 1: the text holds a control character"},
        {"pick 105\n", "line 1: the row is missing"},
        {"key\n", "line 1: the key's name is missing"},
        {"key Enter\n", "line 1: there is no key 'Enter'"},
        {"key hyper+a\n", "line 1: there is no key 'hyper+a'"},
        {"key F13\n", "line 1: there is no key 'F13'"},
        {"move 640 0\n", "line 1: (640, 0) is off the 640x480 screen"},
        {"move 10\n", "line 1: y is missing"},
        {"button left 1\n", "line 1: y is missing"},
        {"button both 1 1\n", "line 1: the button is left, right or middle, not 'both'"},
        {"snapshot window x.png\n",
         "line 1: a snapshot is of the screen or of the dialog, not 'window'"},
        {"snapshot screen\n", "line 1: the file is missing"},
        {"close now\n", "line 1: unexpected 'now' after close"},
        {"\n# fine\n  \nstart-second 2\n", "line 4: unexpected '2' after start-second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string problem;
        EXPECT_FALSE(ParseSessionScript(c.script, kScreen, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(SessionScriptTest, KeysAreTheirXNamesWithTheCharacterTheyType) {
    struct Case {
        const char* name;
        platform::WPARAM virtualKey;
        platform::BYTE character;
        bool shift, control, alt;
    };
    const Case cases[] = {
        {"Return", platform::VK_RETURN, '\r', false, false, false},
        {"Escape", platform::VK_ESCAPE, 0x1B, false, false, false},
        {"Tab", platform::VK_TAB, '\t', false, false, false},
        {"shift+Tab", platform::VK_TAB, '\t', true, false, false},
        {"ISO_Left_Tab", platform::VK_TAB, '\t', true, false, false},
        {"space", platform::VK_SPACE, ' ', false, false, false},
        {"a", 'A', 'a', false, false, false},
        {"A", 'A', 'A', true, false, false},
        {"shift+a", 'A', 'A', true, false, false},
        {"alt+s", 'S', 's', false, false, true},
        {"Ctrl+Alt+Delete", platform::VK_DELETE, 0, false, true, true},
        {"ctrl+c", 'C', 0, false, true, false},
        {"control+Return", platform::VK_RETURN, '\r', false, true, false},
        {"7", '7', '7', false, false, false},
        {"F1", platform::VK_F1, 0, false, false, false},
        {"F12", platform::VK_F1 + 11, 0, false, false, false},
        {"Down", platform::VK_DOWN, 0, false, false, false},
        {"Next", platform::VK_NEXT, 0, false, false, false},
        {"Page_Down", platform::VK_NEXT, 0, false, false, false},
        {"BackSpace", platform::VK_BACK, '\b', false, false, false},
        {"comma", 0xE5, ',', false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NamedKey> key = KeyNamed(c.name);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->virtualKey, c.virtualKey);
        EXPECT_EQ(key->character, c.character);
        EXPECT_EQ(key->mods.shift, c.shift);
        EXPECT_EQ(key->mods.control, c.control);
        EXPECT_EQ(key->mods.alt, c.alt);
    }
    for (const char* none : {"", "F0", "F01", "return", "shift+", "+a", "aa", "super+a", "é"}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(KeyNamed(none));
    }
}

}  // namespace
}  // namespace terrix::tool
