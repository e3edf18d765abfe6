#pragma once
// The growing field of the seeded patterns: random lines of height 1 on an
// empty grid, advanced generation by generation by a ripple automaton.
// Also the start that every seeded generator run shares.

#include <cstdint>

#include "engine/core/PatternRecords.h"
#include "engine/generators/RandomSource.h"
#include "engine/generators/SeedText.h"

namespace terrix {

// width := RandomInt(130) + 39, then height likewise: both in 39..168.
void ChooseGridSize(HeightGrid& grid, RandomSource& random);

// The common start of a generator run: SeedHash of the seed, ChooseGridSize,
// then every one of the 170 x 170 cells cleared.
void StartGeneratorRun(HeightGrid& grid, const SeedText& seed, RandomSource& random);

// Builds the starting field of the seed and sets maxHeight to 1.
void SeedGrid(HeightGrid& grid, SeedText seed, RandomSource& random, std::int8_t& maxHeight);

// One generation: a cell with a positive neighbour (wrapping at the edges)
// climbs by 2, or drops to 0 from 124 and above; any other cell keeps its
// value. Every new value comes from the old generation only; next is the
// caller's scratch space, so a step allocates nothing. Raises maxHeight to the
// highest new value.
void GrowGrid(HeightGrid& grid, GridCells& next, std::int8_t& maxHeight);

}  // namespace terrix
