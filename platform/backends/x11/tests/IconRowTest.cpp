// Where the next icon goes along the bottom of one or several monitors, within what panels
// leave of them, and where icons go when that changes.

#include <gtest/gtest.h>

#include "platform/backends/x11/IconRow.h"

namespace terrix::platform {
namespace {

// On a screen 720 high the row's icons have their top at 720 - 48 = 672, which is the y of most
// places below; monitors 700 and 600 high give 652 and 552.
constexpr SIZE kIcon{64, 48};

// The row is the band as high as an icon at the bottom of the screen. A taken rectangle counts
// when it reaches into that band, whatever its own height, and the answer is the leftmost x where
// a whole icon fits without overlapping one.
TEST(IconRowTest, IconsLineUpFromTheLeftBesideThoseAlreadyThere) {
    const std::vector<RECT> screen{RECT{0, 0, 1280, 720}};
    struct Case {
        const char* what;
        std::vector<RECT> taken;
        POINT place;
    };
    // Touching edges are no overlap: the gap from 64 to 128 is just 64 wide and takes an icon,
    // while the one from 64 to 100 has only 36, so the search goes on to 164. The window with its
    // bottom at 700 reaches below 672 and so blocks x up to 300. A full row still gives a place,
    // on top of what is there.
    const Case cases[] = {
        {"the first icon", {}, POINT{0, 672}},
        {"beside one", {RECT{0, 672, 64, 720}}, POINT{64, 672}},
        {"beside a wider one of another program", {RECT{0, 660, 90, 720}}, POINT{90, 672}},
        {"in a gap that fits", {RECT{0, 672, 64, 720}, RECT{128, 672, 192, 720}}, POINT{64, 672}},
        {"not in a gap too narrow",
         {RECT{0, 672, 64, 720}, RECT{100, 672, 164, 720}},
         POINT{164, 672}},
        {"at the left when the first place came free", {RECT{64, 672, 128, 720}}, POINT{0, 672}},
        {"past a window of ours that is no icon but lies there",
         {RECT{0, 600, 300, 700}},
         POINT{300, 672}},
        {"when the row is full, at the left", {RECT{0, 672, 1280, 720}}, POINT{0, 672}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FirstFreeIconPlace(screen, kIcon, c.taken), c.place);
    }
}

TEST(IconRowTest, TheRowGoesOnAlongTheNextMonitorWhenOneIsFull) {
    // Two monitors side by side, given in any order, of different heights.
    const std::vector<RECT> heads{RECT{800, 0, 1600, 600}, RECT{0, 0, 800, 700}};
    // The monitor at x 0 comes first although it is second in the list, and its own height of 700
    // sets the y.
    EXPECT_EQ(FirstFreeIconPlace(heads, kIcon, {}), (POINT{0, 652}));
    // An icon never lies across the edge between them.
    const std::vector<RECT> full{RECT{0, 652, 780, 700}};
    // Only 20 of the left monitor's 800 pixels are free after 780, too few for a width of 64, so
    // the icon goes to the start of the next one, at 600 - 48 = 552.
    EXPECT_EQ(FirstFreeIconPlace(heads, kIcon, full), (POINT{800, 552}));
    // Nothing to go by: the top left.
    EXPECT_EQ(FirstFreeIconPlace({}, kIcon, {}), (POINT{0, 0}));
}

TEST(IconRowTest, ProgramsStartedTogetherTakePlacesOfTheirOwnThroughTheirClaims) {
    // Four programs choose before any icon shows: each sees the claims of those before it.
    const std::vector<RECT> screen{RECT{0, 0, 1280, 720}};
    // Stands in for the property the programs share. It starts empty, which must decode to no
    // claims.
    std::vector<long> property;
    std::vector<POINT> places;
    for (int program = 0; program < 4; ++program) {
        std::vector<RECT> taken;
        // The time given is the one written into the claims below, so none of them has lapsed.
        std::vector<IconClaim> claims = FreshIconClaims(DecodeIconClaims(property), 100);
        for (const IconClaim& c : claims) {
            taken.push_back(c.place);
        }
        const POINT place = FirstFreeIconPlace(screen, kIcon, taken);
        places.push_back(place);
        // The claim holds the time, a number that tells the claimants apart, and the rectangle of
        // the icon to come.
        claims.push_back(IconClaim{100, static_cast<std::uint32_t>(program + 1),
                                   RECT{place.x, place.y, place.x + 64, place.y + 48}});
        // The earlier claims are written back along with the new one; if only the new one were
        // kept, the third program would take the first place again.
        property = EncodeIconClaims(claims);
    }
    EXPECT_EQ(places, (std::vector<POINT>{{0, 672}, {64, 672}, {128, 672}, {192, 672}}));
}

TEST(IconRowTest, AClaimHoldsForAFewSecondsAndABrokenPropertyHoldsNone) {
    // Made at second 100, the time that the cases below count from.
    const IconClaim claim{100, 0x200001, RECT{0, 672, 64, 720}};
    struct Case {
        const char* what;
        std::int64_t now;
        bool fresh;
    };
    // The age must be at least 0 and less than kIconClaimSeconds, so a claim lapses exactly at
    // that age, and one made in the future is dropped rather than kept until the clock catches up.
    const Case cases[] = {
        {"at once", 100, true},
        {"just before it lapses", 100 + kIconClaimSeconds - 1, true},
        {"once it lapsed", 100 + kIconClaimSeconds, false},
        {"from a clock ahead, another machine's", 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FreshIconClaims({claim}, c.now).size(), c.fresh ? 1u : 0u);
    }
    EXPECT_EQ(DecodeIconClaims(EncodeIconClaims({claim, claim})),
              (std::vector<IconClaim>{claim, claim}));
    // Cut short, or a place of no size, as another program may have left it.
    std::vector<long> cut = EncodeIconClaims({claim, claim});
    // Without its last number the second claim is incomplete and is dropped, while the whole one
    // before it still counts.
    cut.pop_back();
    EXPECT_EQ(DecodeIconClaims(cut), std::vector<IconClaim>{claim});
    // Time 100, claimant 1, then left 10, top 10, right 10, bottom 20: the width is 0, so it
    // claims nothing.
    EXPECT_EQ(DecodeIconClaims({100, 1, 10, 10, 10, 20}), std::vector<IconClaim>{});
    // Negative places (a monitor left of the first) survive the 32-bit items.
    const IconClaim left{7, 0xfffffff0, RECT{-1280, 672, -1216, 720}};
    // The claimant's number has its top bit set and must come back unsigned, whereas the left edge
    // of -1280 must come back negative.
    EXPECT_EQ(DecodeIconClaims(EncodeIconClaims({left})), std::vector<IconClaim>{left});
}

TEST(IconRowTest, TheWorkAreaIsEachMonitorButWhatPanelsKeep) {
    const RECT screen{0, 0, 1600, 600};
    const std::vector<RECT> heads{RECT{0, 0, 800, 600}, RECT{800, 0, 1600, 600}};
    // Four numbers are the widths kept at the left, right, top and bottom, here along the whole
    // edge.
    const Strut bottom30 = *StrutOf({0, 0, 0, 30});
    // The twelve-number form adds a start and an end for each edge in the same order. The last two
    // limit the bottom strut to x 800 to 1599, both included, so the left monitor is untouched.
    const Strut bottomOfRight = *StrutOf({0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 800, 1599});
    const Strut left50 = *StrutOf({50, 0, 0, 0});
    const Strut top24 = *StrutOf({0, 0, 24, 0, 0, 0, 0, 0, 0, 1599, 0, 0});
    struct Case {
        const char* what;
        std::vector<Strut> struts;
        std::optional<RECT> workArea;
        std::vector<RECT> areas;
    };
    // Struts are measured from the edges of the whole screen: the left one of 50 narrows only the
    // left monitor, and the bottom one of 30 ends both at 570. A work area is intersected with
    // each monitor. Where a strut would leave nothing of a monitor, its full rectangle is used so
    // that icons still have a place.
    const Case cases[] = {
        {"no panel", {}, std::nullopt, heads},
        {"a panel along the whole bottom",
         {bottom30},
         std::nullopt,
         {RECT{0, 0, 800, 570}, RECT{800, 0, 1600, 570}}},
        {"a panel along the right monitor's bottom only",
         {bottomOfRight},
         std::nullopt,
         {RECT{0, 0, 800, 600}, RECT{800, 0, 1600, 560}}},
        {"panels on three edges",
         {bottom30, left50, top24},
         std::nullopt,
         {RECT{50, 24, 800, 570}, RECT{800, 24, 1600, 570}}},
        {"the window manager's work area",
         {},
         RECT{0, 0, 1600, 580},
         {RECT{0, 0, 800, 580}, RECT{800, 0, 1600, 580}}},
        {"a strut over all of a monitor leaves it whole",
         {*StrutOf({0, 0, 0, 600})},
         std::nullopt,
         heads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WorkAreas(heads, screen, c.struts, c.workArea), c.areas);
    }
    // Fewer than four numbers make no strut at all, but a negative width is read as 0.
    EXPECT_FALSE(StrutOf({1, 2, 3}));
    EXPECT_EQ(StrutOf({0, 0, 0, -5})->bottom, 0);
}

// An icon that stood on the old bottom edge stays on the edge as it moves. Others move only as far
// as they must to lie inside the new area.
TEST(IconRowTest, IconsFollowTheWorkAreaOfTheirMonitor) {
    const std::vector<RECT> before{RECT{0, 0, 800, 570}, RECT{800, 0, 1600, 600}};
    const std::vector<RECT> now{RECT{0, 0, 800, 600}, RECT{800, 0, 1600, 550}};
    struct Case {
        const char* what;
        RECT icon;
        RECT fitted;
    };
    // The left bottom goes from 570 to 600, so the first icon moves down by 30, from 522 to 552.
    // The last one ended at 568, not on the old edge of 600, but reaches 18 below the new edge of
    // 550 and so moves up from 520 to 502.
    const Case cases[] = {
        {"on the bottom, which goes down", RECT{64, 522, 128, 570}, RECT{64, 552, 128, 600}},
        {"on the bottom, which goes up", RECT{900, 552, 964, 600}, RECT{900, 502, 964, 550}},
        {"moved up by the user: it stays", RECT{64, 300, 128, 348}, RECT{64, 300, 128, 348}},
        {"partly out of the new area: it comes in", RECT{900, 520, 964, 568},
         RECT{900, 502, 964, 550}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitIconIntoWorkArea(c.icon, before, now), c.fitted);
    }
}

}  // namespace
}  // namespace terrix::platform
