#include "engine/generators/SeededField.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace terrix {

void ChooseGridSize(HeightGrid& grid, RandomSource& random) {
    grid.width = static_cast<std::uint8_t>(random.RandomInt(130) + 39);
    grid.height = static_cast<std::uint8_t>(random.RandomInt(130) + 39);
}

void StartGeneratorRun(HeightGrid& grid, const SeedText& seed, RandomSource& random) {
    random.SeedHash(seed);
    ChooseGridSize(grid, random);
    std::memset(grid.cells.data(), 0, sizeof grid.cells);
}

void SeedGrid(HeightGrid& grid, SeedText seed, RandomSource& random, std::int8_t& maxHeight) {
    StartGeneratorRun(grid, seed, random);
    const int width = grid.width;
    const int height = grid.height;
    const int lines = random.RandomInt(14) + 2;
    for (int line = 0; line < lines; ++line) {
        const int a = random.RandomInt(static_cast<std::uint16_t>(width - 1));
        const int b = random.RandomInt(static_cast<std::uint16_t>(height - 1));
        const int len = random.RandomInt(30);
        const int dir = random.RandomInt(2);
        for (int j = 0; j <= len; ++j) {
            const int x = dir == 0 ? (a + j) % width : a;
            const int y = dir == 0 ? b : (b + j) % height;
            grid.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = 1;
        }
    }
    maxHeight = 1;
}

namespace {

// The new value of a cell; plain arithmetic so that a column vectorises.
std::int8_t Grown(std::int8_t value, std::uint8_t positiveNeighbour) {
    const std::int8_t raised = value >= 124 ? std::int8_t{0} : static_cast<std::int8_t>(value + 2);
    return positiveNeighbour ? raised : value;
}

}  // namespace

void GrowGrid(HeightGrid& grid, GridCells& next, std::int8_t& maxHeight) {
    const std::size_t width = grid.width;
    const std::size_t height = grid.height;
    assert(width >= 1 && height >= 1);
    const auto& old = grid.cells;
    // Every new value depends on the old generation only, so the cells may be
    // visited in any order: column by column keeps each column's cells
    // together. band[y] is 1 when row y of the three columns around x holds a
    // positive cell; the neighbours of (x, y) are then band[y - 1], band[y + 1]
    // and the left and right cells of row y.
    std::array<std::uint8_t, kGridCapacity> band;
    std::array<std::uint8_t, kGridCapacity> sides;
    std::int8_t highest = maxHeight;
    for (std::size_t x = 0; x < width; ++x) {
        const auto& l = old[x == 0 ? width - 1 : x - 1];
        const auto& c = old[x];
        const auto& r = old[x == width - 1 ? 0 : x + 1];
        auto& out = next[x];
        for (std::size_t y = 0; y < height; ++y) {
            // `|`, not `||`: both sides are cheap, and the loop stays free of branches.
            sides[y] = static_cast<std::uint8_t>((l[y] > 0) | (r[y] > 0));
            band[y] = static_cast<std::uint8_t>(sides[y] | (c[y] > 0));
        }
        auto grow = [&](std::size_t up, std::size_t y, std::size_t down) {
            out[y] = Grown(c[y], band[up] | band[down] | sides[y]);
        };
        grow(height - 1, 0, height > 1 ? 1 : 0);
        for (std::size_t y = 1; y + 1 < height; ++y) {
            grow(y - 1, y, y + 1);
        }
        if (height > 1) {
            grow(height - 2, height - 1, 0);
        }
        for (std::size_t y = 0; y < height; ++y) {
            highest = std::max(highest, out[y]);
        }
    }
    maxHeight = highest;
    // Only the used rectangle was computed; the rest of the grid keeps its bytes.
    for (std::size_t x = 0; x < width; ++x) {
        std::memcpy(grid.cells[x].data(), next[x].data(), height);
    }
}

}  // namespace terrix
