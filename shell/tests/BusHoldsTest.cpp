// What the session bus holds, in the words that `terrix idle` shows.

#include "shell/BusHolds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terrix::shell {
namespace {

using platform::BusInhibitor;
using platform::ForeignSaver;
using platform::Inhibition;

// A case without a holder expects no inhibition at all rather than one with an empty text. Several
// holders are joined with "; " in the order they are given.
TEST(BusHoldsTest, EachHolderIsToldOnOneLine) {
    struct Case {
        const char* name;
        std::vector<BusInhibitor> inhibitors;
        ForeignSaver foreign;
        std::optional<std::string> holder;
    };
    // The leading number of an inhibitor has no place in the expected text; its bus name goes in
    // brackets at the end.
    const BusInhibitor firefox{3, ":1.42", "Firefox", "video-playing"};
    // The newline and the \x7f byte become one space each, which is why the expected reason ends
    // in a space before its closing quote.
    const BusInhibitor mpv{4, ":1.7", "mpv", "Playing\nvideo\x7f"};
    const std::vector<Case> cases{
        {"nothing", {}, {}, std::nullopt},
        {"a foreign owner that is not active", {}, {":1.5", false, false}, std::nullopt},
        {"one inhibitor",
         {firefox},
         {},
         "session bus Inhibit by \"Firefox\": \"video-playing\" (:1.42)"},
        {"two, control characters made spaces",
         {firefox, mpv},
         {},
         "session bus Inhibit by \"Firefox\": \"video-playing\" (:1.42); session bus Inhibit by "
         "\"mpv\": \"Playing video \" (:1.7)"},
        {"a foreign saver active and the session manager inhibiting idleness",
         {},
         {":1.5", true, true},
         "the screen saver that owns org.freedesktop.ScreenSaver (:1.5) is active; "
         "org.gnome.SessionManager inhibits idleness"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Inhibition> held = BusInhibition(c.inhibitors, c.foreign);
        // An ASSERT, because a result where none is expected would make the loop go on to read an
        // empty optional.
        ASSERT_EQ(held.has_value(), c.holder.has_value());
        if (held) {
            EXPECT_EQ(held->holder, *c.holder);
        }
    }
}

TEST(BusHoldsTest, ALongTextIsCutAtACharacterStart) {
    // 99 bytes, then a two-byte character across the limit of 100.
    const std::string reason = std::string(99, 'x') + "\xc3\xa9" + "tail";
    // Keeping 100 bytes would leave \xc3 without its second byte, so the cut falls back to 99. The
    // three dots come on top of the limit.
    const auto held = BusInhibition({{1, ":1.1", "app", reason}}, {});
    ASSERT_TRUE(held);
    EXPECT_EQ(held->holder,
              "session bus Inhibit by \"app\": \"" + std::string(99, 'x') + "...\" (:1.1)");
}

// The separator appears only when both sides hold something; one side alone comes through
// unchanged, and two empty sides stay empty.
TEST(BusHoldsTest, TheDisplaysRequestsComeFirst) {
    EXPECT_EQ(JoinInhibitions(Inhibition{"x"}, Inhibition{"bus"}), Inhibition{"x; bus"});
    EXPECT_EQ(JoinInhibitions(std::nullopt, Inhibition{"bus"}), Inhibition{"bus"});
    EXPECT_EQ(JoinInhibitions(Inhibition{"x"}, std::nullopt), Inhibition{"x"});
    EXPECT_FALSE(JoinInhibitions(std::nullopt, std::nullopt));
}

}  // namespace
}  // namespace terrix::shell
