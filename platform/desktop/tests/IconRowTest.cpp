// Where the next icon goes along the bottom of one or several monitors.

#include <gtest/gtest.h>

#include "platform/desktop/IconRow.h"

namespace terrix::platform {
namespace {

constexpr SIZE kIcon{64, 48};

TEST(IconRowTest, IconsLineUpFromTheLeftBesideThoseAlreadyThere) {
    const std::vector<RECT> screen{RECT{0, 0, 1280, 720}};
    struct Case {
        const char* what;
        std::vector<RECT> taken;
        POINT place;
    };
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
    EXPECT_EQ(FirstFreeIconPlace(heads, kIcon, {}), (POINT{0, 652}));
    // An icon never lies across the edge between them.
    const std::vector<RECT> full{RECT{0, 652, 780, 700}};
    EXPECT_EQ(FirstFreeIconPlace(heads, kIcon, full), (POINT{800, 552}));
    // Nothing to go by: the top left.
    EXPECT_EQ(FirstFreeIconPlace({}, kIcon, {}), (POINT{0, 0}));
}

TEST(IconRowTest, ProgramsStartedTogetherTakePlacesOfTheirOwnThroughTheirClaims) {
    // Four programs choose before any icon shows: each sees the claims of those before it.
    const std::vector<RECT> screen{RECT{0, 0, 1280, 720}};
    std::vector<long> property;
    std::vector<POINT> places;
    for (int program = 0; program < 4; ++program) {
        std::vector<RECT> taken;
        std::vector<IconClaim> claims = FreshIconClaims(DecodeIconClaims(property), 100);
        for (const IconClaim& c : claims) {
            taken.push_back(c.place);
        }
        const POINT place = FirstFreeIconPlace(screen, kIcon, taken);
        places.push_back(place);
        claims.push_back(IconClaim{100, static_cast<std::uint32_t>(program + 1),
                                   RECT{place.x, place.y, place.x + 64, place.y + 48}});
        property = EncodeIconClaims(claims);
    }
    EXPECT_EQ(places, (std::vector<POINT>{{0, 672}, {64, 672}, {128, 672}, {192, 672}}));
}

TEST(IconRowTest, AClaimHoldsForAFewSecondsAndABrokenPropertyHoldsNone) {
    const IconClaim claim{100, 0x200001, RECT{0, 672, 64, 720}};
    struct Case {
        const char* what;
        std::int64_t now;
        bool fresh;
    };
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
    cut.pop_back();
    EXPECT_EQ(DecodeIconClaims(cut), std::vector<IconClaim>{claim});
    EXPECT_EQ(DecodeIconClaims({100, 1, 10, 10, 10, 20}), std::vector<IconClaim>{});
    // Negative places (a monitor left of the first) survive the 32-bit items.
    const IconClaim left{7, 0xfffffff0, RECT{-1280, 672, -1216, 720}};
    EXPECT_EQ(DecodeIconClaims(EncodeIconClaims({left})), std::vector<IconClaim>{left});
}

}  // namespace
}  // namespace terrix::platform
