/*
 * Checks profile expansion, interpolation, the colour helpers and the indexing of ColourRec
 * against values worked out by hand. Many expected values sit on a boundary: the longest profile
 * of each kind, the ends of an interpolation range, or a channel that falls on or beside a half.
 * Changing the order of tests or the point of rounding in the helpers shows up here first.
 */
#include "engine/core/PatternHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace terrix {
namespace {

// Takes 1 to 400 heights. An empty list would give lastIndex -1, which is not a valid profile.
ProfileRec Profile(std::vector<std::int16_t> heights, std::uint8_t kind) {
    ProfileRec p;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        p.heights[i] = heights[i];
    }
    p.lastIndex = static_cast<std::int16_t>(heights.size() - 1);
    p.kind = kind;
    return p;
}

// Cuts the table to its period, so entries beyond it are not compared.
std::vector<std::int16_t> Period(const ProfileTable& t) {
    return {t.entries.begin(), t.entries.begin() + t.period};
}

TEST(ExpandProfile, BuildsOnePeriodForEachKind) {
    using V = std::vector<std::int16_t>;
    EXPECT_EQ(Period(ExpandProfile(Profile({1, 2, 3}, 0))),
              (V{1, 2, 3, 3, 2, 1, -1, -2, -3, -3, -2, -1}));
    EXPECT_EQ(Period(ExpandProfile(Profile({1, 2, 3}, 1))), (V{1, 2, 3, -3, -2, -1}));
    EXPECT_EQ(Period(ExpandProfile(Profile({1, 2, 3}, 2))), (V{1, 2, 3}));
    EXPECT_EQ(Period(ExpandProfile(Profile({5}, 0))), (V{5, 5, -5, -5}));
    EXPECT_EQ(Period(ExpandProfile(Profile({5}, 1))), (V{5, -5}));
    EXPECT_EQ(Period(ExpandProfile(Profile({5}, 2))), (V{5}));
}

TEST(ExpandProfile, LongestProfilesFillAllFourHundredEntries) {
    // The highest lastIndex of each kind: 100 heights four times, 200 twice and 400 once all make
    // 400 entries.
    const std::pair<std::uint8_t, int> longest[] = {{0, 99}, {1, 199}, {2, 399}};
    for (auto [kind, lastIndex] : longest) {
        ProfileRec p;
        p.kind = kind;
        p.lastIndex = static_cast<std::int16_t>(lastIndex);
        for (int i = 0; i <= lastIndex; ++i) {
            // Heights start at 1, so no expanded entry is zero and a zero in the last place means
            // it was not written.
            p.heights[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
        }
        const ProfileTable t = ExpandProfile(p);
        EXPECT_EQ(t.period, 400) << int{kind};
        EXPECT_EQ(t.entries[0], 1);
        EXPECT_NE(t.entries[399], 0) << "kind " << int{kind} << " left the last entry unwritten";
        EXPECT_TRUE(IsValidProfile(p));
    }
}

TEST(ExpandProfile, ProfilesOutsideTheModelExpandToOneZeroHeight) {
    struct Case {
        int lastIndex;
        int kind;
    };
    // Covers negative indexes, the first index past the limit of each kind (100, 200 and 400), the
    // largest 16-bit index, and two kinds that do not exist.
    const Case invalid[] = {{-1, 2},  {-32768, 0}, {100, 0}, {200, 1},
                            {400, 2}, {32767, 2},  {3, 3},   {0, 255}};
    for (const Case& c : invalid) {
        ProfileRec p;
        // A non-zero filler, so that a height copied from the invalid profile would show up in
        // entry 0.
        p.heights.fill(77);
        p.lastIndex = static_cast<std::int16_t>(c.lastIndex);
        p.kind = static_cast<std::uint8_t>(c.kind);
        EXPECT_FALSE(IsValidProfile(p));
        const ProfileTable t = ExpandProfile(p);
        EXPECT_EQ(t.period, 1) << c.lastIndex << " kind " << c.kind;
        EXPECT_EQ(t.entries[0], 0);
    }
}

TEST(ClampedLerp, TestsTheUpperClampFirstThenTheLowerThenInterpolates) {
    struct Case {
        Extended ya, yb, x, xa, xb, expected;
    };
    // The clamps are strict, so x = xb passes both and is interpolated: 10 + 10 * 4 / 4 = 20. In
    // the reversed range, x = 2 is above xb = 0 and also below xa = 4, and only the order of the
    // tests makes the result 20 and not 10.
    const Case cases[] = {
        {10, 20, 4, 0, 4, 20},    // x = xb interpolates to yb
        {10, 20, 5, 0, 4, 20},    // above xb
        {10, 20, 0, 0, 4, 10},    // x = xa
        {10, 20, -1, 0, 4, 10},   // below xa
        {10, 20, 1, 0, 4, 12.5},  // inside
        {20, 10, 3, 0, 4, 12.5},  // falling
        {10, 20, 2, 4, 0, 20},    // xa > xb: the first test wins
        {10, 20, 3, 3, 3, 10},    // xa = xb = x: one stratum, ya
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampedLerp(c.ya, c.yb, c.x, c.xa, c.xb), c.expected)
            << c.ya << " " << c.yb << " " << c.x << " " << c.xa << " " << c.xb;
    }
}

TEST(ClampedLerp, RoundsTheResultToReal6) {
    // A third has no finite binary form, so its 40-bit and 64-bit roundings differ and the second
    // check proves that rounding took place.
    const Extended r = ClampedLerp(0, 1, 1, 0, 3);
    EXPECT_EQ(r, RoundReal6(1.0L / 3));
    EXPECT_NE(r, 1.0L / 3);
}

TEST(Darken, RoundsHalvesToEvenThroughTheFortyBitFactor) {
    struct Case {
        int channel;
        std::int16_t percent;
        int expected;
    };
    // 255 and 253 at 50% are true halves, 127.5 and 126.5, and go to the even neighbour. Others
    // only look like halves: 10 at 35% gives 7 and 5 at 30% gives 3, where exact 6.5 and 3.5 would
    // go to 6 and 4, because the 40-bit factor lies just below 0.35 and just above 0.3.
    const Case cases[] = {
        {255, 60, 102}, {255, 50, 128}, {253, 50, 126}, {255, 1, 252}, {10, 35, 7},
        {5, 30, 3},     {5, 10, 4},     {25, 6, 23},    {25, 2, 24},   {50, 1, 49},
        {255, 0, 255},  {0, 60, 0},     {200, 100, 0},
    };
    for (const Case& c : cases) {
        const auto v = static_cast<std::uint8_t>(c.channel);
        const COLORREF expected = MakeColour(static_cast<std::uint8_t>(c.expected), 0, 0);
        EXPECT_EQ(Darken(MakeColour(v, 0, 0), c.percent), expected)
            << c.channel << " by " << c.percent << "%";
    }
    EXPECT_EQ(Darken(0x00FFFFFF, 60), 0x00666666u);
    EXPECT_EQ(Darken(0x00FFFFFF, 50), 0x00808080u);
    EXPECT_EQ(Darken(0x00FFFFFF, 1), 0x00FCFCFCu);
}

TEST(Darken, KeepsChannelsApartAndTheTopByteZero) {
    EXPECT_EQ(Darken(MakeColour(10, 100, 200), 50), MakeColour(5, 50, 100));
    // The table's entry 0 takes part too and covers the early return for 0 percent.
    for (std::int16_t percent : ShadeTable) {
        EXPECT_EQ(Darken(0x00FFFFFF, percent) >> 24, 0u) << percent;
    }
}

TEST(InvertColour, InvertsEachChannelAndUndoesItself) {
    EXPECT_EQ(InvertColour(0x00123456), 0x00EDCBA9u);
    EXPECT_EQ(InvertColour(0x00FFFFFF), 0u);
    EXPECT_EQ(InvertColour(InvertColour(0x00123456)), 0x00123456u);
}

TEST(ColourRec, IndexesColoursByStratumHeight) {
    ColourRec c;
    // Both ends and the middle are written by height and read by index, which fixes the offset of
    // 126: height 0 is entry 126 and height 126 is entry 252.
    c.colour(-126) = 1;
    c.colour(0) = 2;
    c.colour(126) = 3;
    EXPECT_EQ(c.colours.front(), 1u);
    EXPECT_EQ(c.colours[126], 2u);
    EXPECT_EQ(c.colours.back(), 3u);
}

}  // namespace
}  // namespace terrix
