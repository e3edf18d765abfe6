/*
 * Checks the rectangle helpers on rectangles whose left and top edges belong to them and whose
 * right and bottom edges do not. Intersect and Union run from one table and in both argument
 * orders. Contains is tried with points and with whole rectangles, Offset and Inset by the edges
 * they return.
 */
#include "platform/base/Rect.h"

#include <gtest/gtest.h>

namespace terrix::platform {
namespace {

TEST(Rect, IntersectAndUnion) {
    struct Case {
        RECT a, b;
        // False also when one of the two is empty. The intersection must then be empty, but its
        // edges are left open, so the table gives none.
        bool meet;
        RECT intersection;  // when they meet
        RECT together;
    };
    // clang-format off
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20},   true,  {5, 5, 10, 10}, {0, 0, 20, 20}},
        {{0, 0, 10, 10}, {2, 3, 4, 5},     true,  {2, 3, 4, 5},   {0, 0, 10, 10}},
        // Edges that touch share no point: the right and bottom edges are outside.
        {{0, 0, 10, 10}, {10, 0, 20, 10},  false, {},             {0, 0, 20, 10}},
        {{-5, -5, 0, 0}, {1, 1, 3, 3},     false, {},             {-5, -5, 3, 3}},
        // An empty rectangle adds nothing to a union, wherever it lies.
        {{0, 0, 10, 10}, {50, 50, 50, 60}, false, {},             {0, 0, 10, 10}},
        {{7, 7, 7, 7},   {1, 2, 3, 4},     false, {},             {1, 2, 3, 4}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a.left << "," << c.a.top << "," << c.a.right << ","
                                          << c.a.bottom << " and " << c.b.left << "," << c.b.top
                                          << "," << c.b.right << "," << c.b.bottom);
        EXPECT_EQ(!Intersect(c.a, c.b).empty(), c.meet);
        EXPECT_EQ(!Intersect(c.b, c.a).empty(), c.meet);
        if (c.meet) {
            EXPECT_EQ(Intersect(c.a, c.b), c.intersection);
        }
        EXPECT_EQ(Union(c.a, c.b), c.together);
        // The swapped call matters for the empty rectangles: they must be passed over as the first
        // argument and as the second.
        EXPECT_EQ(Union(c.b, c.a), c.together);
    }
}

TEST(Rect, ContainsPointsUpToButNotIncludingTheFarEdges) {
    const RECT r{2, 3, 5, 7};
    // clang-format off
    const std::pair<POINT, bool> cases[] = {
        {{2, 3}, true}, {{4, 6}, true}, {{5, 3}, false}, {{2, 7}, false},
        {{1, 4}, false}, {{3, 2}, false},
    };
    // clang-format on
    for (const auto& [p, inside] : cases) {
        EXPECT_EQ(Contains(r, p), inside) << p.x << "," << p.y;
    }
    EXPECT_FALSE(Contains(RECT{4, 4, 4, 9}, POINT{4, 4}));  // an empty one holds no point
}

TEST(Rect, ContainsRectanglesWhollyInside) {
    const RECT outer{0, 0, 10, 10};
    // The far edges may coincide: a rectangle contains itself, although a point on its far edge is
    // outside.
    EXPECT_TRUE(Contains(outer, outer));
    EXPECT_TRUE(Contains(outer, RECT{1, 1, 9, 9}));
    EXPECT_FALSE(Contains(outer, RECT{1, 1, 11, 9}));
    EXPECT_FALSE(Contains(outer, RECT{-1, 0, 3, 3}));
    EXPECT_FALSE(Contains(outer, RECT{40, 40, 40, 41}));  // its edges, empty or not
}

TEST(Rect, OffsetAndInsetKeepOrChangeTheSize) {
    // Both edges of an axis move by the same amount: 1 + 10 = 11 and 4 + 10 = 14, so the width
    // stays 3.
    EXPECT_EQ(Offset(RECT{1, 2, 4, 8}, 10, -2), (RECT{11, 0, 14, 6}));
    EXPECT_EQ(Inset(RECT{0, 0, 10, 8}, 2), (RECT{2, 2, 8, 6}));
    // A negative inset grows the rectangle and undoes the line above: 2 - 2 = 0 and 8 + 2 = 10.
    EXPECT_EQ(Inset(RECT{2, 2, 8, 6}, -2), (RECT{0, 0, 10, 8}));
    // Taking 2 from either side leaves left and right both at 2, a width of 0.
    EXPECT_TRUE(Inset(RECT{0, 0, 4, 4}, 2).empty());
}

}  // namespace
}  // namespace terrix::platform
