/*
 * Sums two small hand-made height profiles through BuildRamp and compares the resulting height
 * range and colours with values worked out in advance.
 */
#include <gtest/gtest.h>

#include "engine/ColourRamp.h"

namespace terrix {
namespace {

// lastIndex is the count less one, so the list needs at least one height.
ProfileRec Repeated(std::initializer_list<int> heights, std::uint8_t kind = 2) {
    ProfileRec p;
    p.kind = kind;
    p.lastIndex = static_cast<std::int16_t>(heights.size() - 1);
    int i = 0;
    for (int h : heights) {
        p.heights[static_cast<std::size_t>(i++)] = static_cast<std::int16_t>(h);
    }
    return p;
}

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
    const ColourRec c = BuildRamp(Repeated({-1, 0, 1}), Repeated({1}, 0), blackToRed);
    EXPECT_EQ(c.first, -2);
    EXPECT_EQ(c.last, 2);
    // 255 over four steps is 63.75 a height: 127.5 goes to the even 128, and 191.25 to 191.
    EXPECT_EQ(Reds(c), (std::vector<int>{0, 64, 128, 191, 255}));
    const ColourRec narrow = BuildRamp(Repeated({-1, 1}), Repeated({0}), {0, 0, 0, 253, 0, 0});
    // The middle is 126.5, which goes to the even 126; rounding halves up would give 127.
    EXPECT_EQ(Reds(narrow), (std::vector<int>{0, 126, 253}));
    const ColourRec other = BuildRamp(Repeated({0, 2}), Repeated({0}), {10, 20, 30, 50, 60, 70});
    // Height 1 lies midway between 0 and 2, so each channel is a mean: red is (10 + 50) / 2 = 30.
    EXPECT_EQ(other.colour(1), MakeColour(30, 40, 50));
}

TEST(BuildRamp, OneHeightIsTheFromColourAndAWideFieldKeepsItsWholeRamp) {
    // 4 + 4 leaves 8 as the only height, a range of zero width with nothing to interpolate over.
    const ColourRec flat = BuildRamp(Repeated({4}), Repeated({4}), {1, 2, 3, 200, 200, 200});
    EXPECT_EQ(flat.first, 8);
    EXPECT_EQ(flat.last, 8);
    EXPECT_EQ(flat.colour(8), MakeColour(1, 2, 3));
    // Heights -300..300: the table holds -126..126 of the ramp over the whole range.
    const ColourRec wide = BuildRamp(Repeated({-150, 150}), Repeated({-150, 150}),
                                     {0, 0, 0, 255, 0, 0});
    EXPECT_EQ(wide.first, -126);
    EXPECT_EQ(wide.last, 126);
    EXPECT_EQ(RedOf(wide.colour(0)), 128);   // 127.5 to even
    EXPECT_EQ(RedOf(wide.colour(126)), 181);  // 255 * 426 / 600 = 181.05
}

}  // namespace
}  // namespace terrix
