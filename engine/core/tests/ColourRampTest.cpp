/*
 * Checks the height range, the rounding and the cutting of colour ramps built from small profiles.
 * Most cases vary only red and leave the other channels at zero, so the expected numbers can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/ColourRamp.h"
#include "engine/core/tests/RecordBuilders.h"

namespace terrix {
namespace {

using testing::Profile;

std::vector<int> Reds(const ColourRec& c) {
    std::vector<int> reds;
    for (int h = c.first; h <= c.last; ++h) {
        reds.push_back(RedOf(c.colour(h)));
    }
    return reds;
}

TEST(BuildRamp, SpreadsTheColoursOverTheSummedRangeWithHalvesToEven) {
    const RampColours blackToRed{0, 0, 0, 255, 0, 0};
    // -1..1 repeated, plus a mirrored 1 (kind 0 adds the negatives): -2..2.
    const ColourRec c = BuildRamp(Profile(2, {-1, 0, 1}), Profile(0, {1}), blackToRed);
    EXPECT_EQ(c.first, -2);
    EXPECT_EQ(c.last, 2);
    // Steps of 255 / 4 give 63.75, 127.5, 191.25 and 255 after the first 0.
    EXPECT_EQ(Reds(c), (std::vector<int>{0, 64, 128, 191, 255}));
    const ColourRec narrow = BuildRamp(Profile(2, {-1, 1}), Profile(2, {0}), {0, 0, 0, 253, 0, 0});
    // The middle is 126.5 and goes down to 126, while 127.5 above goes up to 128; together they
    // pin halves to even.
    EXPECT_EQ(Reds(narrow), (std::vector<int>{0, 126, 253}));
    const ColourRec other =
        BuildRamp(Profile(2, {0, 2}), Profile(2, {0}), {10, 20, 30, 50, 60, 70});
    EXPECT_EQ(other.colour(1), MakeColour(30, 40, 50));
}

TEST(BuildRamp, OneHeightIsTheFromColourAndAWideFieldKeepsItsWholeRamp) {
    // Both profiles hold only 4, so the field is the single height 8 and there is no range to
    // divide by.
    const ColourRec flat = BuildRamp(Profile(2, {4}), Profile(2, {4}), {1, 2, 3, 200, 200, 200});
    EXPECT_EQ(flat.first, 8);
    EXPECT_EQ(flat.last, 8);
    EXPECT_EQ(flat.colour(8), MakeColour(1, 2, 3));
    // Heights -300..300: the table holds -126..126 of the ramp over the whole range.
    const ColourRec wide =
        BuildRamp(Profile(2, {-150, 150}), Profile(2, {-150, 150}), {0, 0, 0, 255, 0, 0});
    EXPECT_EQ(wide.first, -126);
    EXPECT_EQ(wide.last, 126);
    EXPECT_EQ(RedOf(wide.colour(0)), 128);    // 127.5 to even
    EXPECT_EQ(RedOf(wide.colour(126)), 181);  // 255 * 426 / 600 = 181.05
}

}  // namespace
}  // namespace terrix
