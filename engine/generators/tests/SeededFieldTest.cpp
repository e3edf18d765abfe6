/*
 * Pins down how a seed text becomes a height grid and how that grid grows. SeedGrid is checked
 * against known sizes and cells, GrowGrid on small hand-made grids and then against GrowPlainly, a
 * direct version of the same rule. The grid, the scratch buffer and maxHeight belong to the
 * caller, so a growth call starts from whatever the previous one left. The last test joins both
 * stages by seeding once and growing 200 times.
 */
#include "engine/generators/SeededField.h"

#include <gtest/gtest.h>

#include <random>

namespace terrix {
namespace {

// Cells are stored column first, [x][y]; nothing is checked here, so x and y must already be
// wrapped into the grid.
std::int8_t Cell(const HeightGrid& g, int x, int y) {
    return g.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}
void SetCell(HeightGrid& g, int x, int y, int v) {
    g.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = static_cast<std::int8_t>(v);
}

int CountCells(const HeightGrid& g, int value) {
    int n = 0;
    for (int x = 0; x < g.width; ++x) {
        for (int y = 0; y < g.height; ++y) {
            n += Cell(g, x, y) == value;
        }
    }
    return n;
}

HeightGrid EmptyGrid(int width, int height) {
    HeightGrid g;
    g.width = static_cast<std::uint8_t>(width);
    g.height = static_cast<std::uint8_t>(height);
    return g;
}

TEST(SeedGrid, SeedsTheLinesOfAbc) {
    RandomSource random;
    HeightGrid grid;
    grid.cells[169][169] = 9;  // outside any used area: the clearing reaches it
    std::int8_t maxHeight = 0;
    SeedGrid(grid, SeedText::FromBytes("abc"), random, maxHeight);
    // abc hashes to 107790, whose first two RandomInt(130) draws are 57 and 0; the width 96 and
    // the height 39 are each 39 more.
    EXPECT_EQ(grid.width, 96);
    EXPECT_EQ(grid.height, 39);
    EXPECT_EQ(maxHeight, 1);
    EXPECT_EQ(CountCells(grid, 1), 189);
    // Together with the 189 ones this rules out any third value: of 96 * 39 = 3744 cells, the
    // other 3555 are 0.
    EXPECT_EQ(CountCells(grid, 0), 96 * 39 - 189);
    EXPECT_EQ(grid.cells[169][169], 0);
    // The first line runs down column 17 from row 27 and wraps to rows 0..11.
    for (int y = 27; y < 39; ++y) {
        EXPECT_EQ(Cell(grid, 17, y), 1) << y;
    }
    for (int y = 0; y <= 11; ++y) {
        EXPECT_EQ(Cell(grid, 17, y), 1) << y;
    }
}

TEST(SeedGrid, SeedsTryThis452) {
    RandomSource random;
    HeightGrid grid;
    std::int8_t maxHeight = 0;
    SeedGrid(grid, SeedText::FromBytes("TryThis452"), random, maxHeight);
    EXPECT_EQ(grid.width, 79);
    EXPECT_EQ(grid.height, 47);
    for (int x = 4; x <= 30; ++x) {
        EXPECT_EQ(Cell(grid, x, 35), 1) << x;  // first line: row 35
    }
}

TEST(SeedGrid, StartsFromTheSeedWhateverWasDrawnBefore) {
    RandomSource random;
    HeightGrid a, b;
    std::int8_t maxHeight = 0;
    SeedGrid(a, SeedText::FromBytes("same"), random, maxHeight);
    // The extra draw moves the random state on, so the second grid can match only if SeedGrid
    // seeds the source again.
    random.RandomInt(77);
    SeedGrid(b, SeedText::FromBytes("same"), random, maxHeight);
    EXPECT_EQ(a.cells, b.cells);
}

TEST(GrowGrid, SpreadsRingsFromASingleCellAcrossTheWrappedEdges) {
    HeightGrid grid = EmptyGrid(39, 39);
    SetCell(grid, 0, 0, 1);
    GridCells scratch;
    std::int8_t maxHeight = 1;
    GrowGrid(grid, scratch, maxHeight);
    EXPECT_EQ(Cell(grid, 0, 0), 1);  // no positive neighbour of its own
    // On a side of 39, index 38 is the neighbour at -1, so these are the eight cells around (0,
    // 0), each raised from 0 to 2.
    for (auto [x, y] :
         {std::pair{1, 0}, {1, 1}, {0, 1}, {38, 38}, {38, 0}, {0, 38}, {1, 38}, {38, 1}}) {
        EXPECT_EQ(Cell(grid, x, y), 2) << x << "," << y;
    }
    EXPECT_EQ(CountCells(grid, 2), 8);
    EXPECT_EQ(Cell(grid, 2, 0), 0) << "a new value leaked into the same step";
    EXPECT_EQ(maxHeight, 2);

    GrowGrid(grid, scratch, maxHeight);
    // Now the centre has positive neighbours and goes from 1 to 3, the inner eight go from 2 to 4,
    // and the 16 cells of the next ring go from 0 to 2. Column 37 is -2 wrapped.
    EXPECT_EQ(Cell(grid, 0, 0), 3);
    EXPECT_EQ(Cell(grid, 1, 1), 4);
    EXPECT_EQ(Cell(grid, 38, 38), 4);
    EXPECT_EQ(Cell(grid, 2, 2), 2);
    EXPECT_EQ(Cell(grid, 37, 0), 2);
    EXPECT_EQ(CountCells(grid, 4), 8);
    EXPECT_EQ(CountCells(grid, 2), 16);
    EXPECT_EQ(maxHeight, 4);
}

TEST(GrowGrid, ClimbsByTwoDropsFromTheTopAndKeepsIsolatedCells) {
    struct Case {
        int value;
        bool positiveNeighbour;
        int expected;
    };
    // 123 still climbs to 125, but 124 and 125 fall to 0; without a positive neighbour even 125
    // stays.
    const Case cases[] = {
        {0, true, 2},       {123, true, 125}, {124, true, 0},    {125, true, 0},    {-5, true, -3},
        {-126, true, -124}, {0, false, 0},    {-40, false, -40}, {125, false, 125},
    };
    for (const Case& c : cases) {
        HeightGrid grid = EmptyGrid(40, 40);
        SetCell(grid, 20, 20, c.value);
        if (c.positiveNeighbour) {
            SetCell(grid, 21, 21, 1);
        }
        SetCell(grid, 19, 19, -7);  // negative neighbours do not count
        GridCells scratch;
        std::int8_t maxHeight = 1;
        GrowGrid(grid, scratch, maxHeight);
        EXPECT_EQ(Cell(grid, 20, 20), c.expected)
            << c.value << (c.positiveNeighbour ? " beside 1" : " alone");
    }
}

// The rule cell by cell, written the plain way, for comparison.
HeightGrid GrowPlainly(const HeightGrid& old, std::int8_t& maxHeight) {
    // Reads come from old and writes go to the copy, so a cell raised early in the loop cannot
    // count as a neighbour later in the same step.
    HeightGrid grown = old;
    for (int y = 0; y < old.height; ++y) {
        for (int x = 0; x < old.width; ++x) {
            int count = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if (dx != 0 || dy != 0) {
                        // Adding the size first keeps the left side of % from going negative at an
                        // offset of -1. On a side of length 1 the wrap leads back to the same
                        // column or row, so a positive cell can be its own neighbour.
                        count += Cell(old, (x + dx + old.width) % old.width,
                                      (y + dy + old.height) % old.height) > 0;
                    }
                }
            }
            const int c = Cell(old, x, y);
            const int v = count >= 1 ? (c >= 124 ? 0 : c + 2) : c;
            SetCell(grown, x, y, v);
            if (v > maxHeight) {
                maxHeight = static_cast<std::int8_t>(v);
            }
        }
    }
    return grown;
}

TEST(GrowGrid, FollowsTheEightNeighbourRuleOnEverySize) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> value(-126, 126);
    std::uniform_int_distribution<int> sparse(0, 9);
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 2},    {2, 1},     {2, 2},  {3, 1},
                                         {1, 5}, {39, 168}, {170, 170}, {97, 40}};
    for (auto [width, height] : sizes) {
        HeightGrid grid = EmptyGrid(width, height);
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                SetCell(grid, x, y, sparse(gen) == 0 ? value(gen) : 0);
            }
        }
        GridCells scratch;
        for (int step = 0; step < 3; ++step) {
            // Both maxima restart at 1 in each step, so a large value from an earlier step cannot
            // hide a wrong one; the grid itself carries on from GrowGrid's result.
            std::int8_t expectedMax = 1;
            std::int8_t maxHeight = 1;
            const HeightGrid expected = GrowPlainly(grid, expectedMax);
            GrowGrid(grid, scratch, maxHeight);
            EXPECT_EQ(maxHeight, expectedMax) << width << "x" << height;
            for (int x = 0; x < width; ++x) {
                for (int y = 0; y < height; ++y) {
                    ASSERT_EQ(Cell(grid, x, y), Cell(expected, x, y))
                        << width << "x" << height << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(GrowGrid, MaxHeightNeverFallsAndStaysWithinTheRange) {
    RandomSource random;
    HeightGrid grid;
    GridCells scratch;
    std::int8_t maxHeight = 0;
    SeedGrid(grid, SeedText::FromBytes("TryThis452"), random, maxHeight);
    int previous = maxHeight;
    for (int step = 0; step < 200; ++step) {
        GrowGrid(grid, scratch, maxHeight);
        ASSERT_GE(maxHeight, previous);
        ASSERT_LE(maxHeight, 125);
        previous = maxHeight;
    }
    // At two per step a cell needs 62 steps from 1 to 125 or from 0 to 124. Cells then drop to 0
    // while maxHeight keeps the top it has seen.
    EXPECT_GE(maxHeight, 124);  // the rings reach the top within 200 steps
    for (int x = 0; x < grid.width; ++x) {
        for (int y = 0; y < grid.height; ++y) {
            ASSERT_LE(Cell(grid, x, y), maxHeight);
        }
    }
}

}  // namespace
}  // namespace terrix
