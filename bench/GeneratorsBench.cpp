// The seeded generators beside the work they cannot avoid: the sines of the
// wave field, and one copy of the grid for a growth step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/RatioReporter.h"
#include "engine/generators/SeededField.h"
#include "engine/generators/WaveField.h"

namespace terrix {
namespace {

// A seed whose grid is 168 x 167, near the largest the generators choose.
constexpr const char* kLargeSeed = "RCH";

void WaveGeneration(benchmark::State& state) {
    RandomSource random;
    HeightGrid grid;
    std::int8_t maxHeight = 0;
    bool keepGenerating = true;
    for (auto _ : state) {
        GenerateWaves(grid, SeedText::FromBytes(kLargeSeed), SineWave, keepGenerating, random,
                      maxHeight, [] {});
        benchmark::DoNotOptimize(grid.cells.data());
    }
    state.counters["cells"] = grid.width * grid.height;
}
BENCHMARK(WaveGeneration)->Unit(benchmark::kMillisecond);

// The eight bare extended sines per cell that the same grid needs.
void WaveSineBaseline(benchmark::State& state) {
    RandomSource random;
    HeightGrid grid;
    StartGeneratorRun(grid, SeedText::FromBytes(kLargeSeed), random);
    const long calls = 8L * grid.width * grid.height;
    for (auto _ : state) {
        Extended sum = 0;
        Extended t = 0.001L;
        for (long i = 0; i < calls; ++i) {
            sum += std::sin(t);
            t += 0.000123L;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(WaveSineBaseline)->Unit(benchmark::kMillisecond);

HeightGrid SeededLargeGrid() {
    RandomSource random;
    HeightGrid grid;
    std::int8_t maxHeight = 0;
    SeedGrid(grid, SeedText::FromBytes("TryThis452"), random, maxHeight);
    grid.width = 168;
    grid.height = 168;
    return grid;
}

void GrowthStep(benchmark::State& state) {
    HeightGrid grid = SeededLargeGrid();
    GridCells scratch;
    std::int8_t maxHeight = 1;
    for (auto _ : state) {
        GrowGrid(grid, scratch, maxHeight);
        benchmark::DoNotOptimize(grid.cells.data());
    }
}
BENCHMARK(GrowthStep)->Unit(benchmark::kMicrosecond);

void GridCopyBaseline(benchmark::State& state) {
    HeightGrid grid = SeededLargeGrid();
    GridCells copy;
    for (auto _ : state) {
        std::memcpy(copy.data(), grid.cells.data(), sizeof copy);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(GridCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace terrix

int main(int argc, char** argv) {
    return terrix::bench::RunWithRatios(
        argc, argv, {{"WaveGeneration", "WaveSineBaseline"}, {"GrowthStep", "GridCopyBaseline"}});
}
