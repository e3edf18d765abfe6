/*
 * Fills a height grid from a seed by blending periodic waves. GenerateWaves draws the grid size,
 * then the multipliers and weights, from one random sequence; for each cell WaveMix makes two
 * row-dependent and two column-dependent mixes, which are cross-faded along the other axis, added
 * and scaled to a height. Intermediate values pass through RoundReal6, so moving or dropping a
 * rounding can change the pattern.
 */
#include "engine/generators/WaveField.h"

#include <array>
#include <cmath>

#include "engine/core/PatternHelpers.h"
#include "engine/generators/SeededField.h"

namespace terrix {

namespace {
constexpr int kWaveCount = 8;
constexpr int kHeightScale = 63;

// Brings t into [0, 2 pi]; 2 pi itself stays.
Extended ReduceToPeriod(Extended t) {
    // Only values above 2 pi are reduced, one period at a time; a negative t passes through
    // unchanged.
    while (t > kTwoPi) {
        t = RoundReal6(t - kTwoPi);
    }
    return t;
}
}  // namespace

Extended SineWave(Extended t) {
    return RoundReal6(std::sin(t));
}

Extended SquareWave(Extended t) {
    return ReduceToPeriod(t) < kPi ? 1 : -1;
}

Extended SawtoothWave(Extended t) {
    t = ReduceToPeriod(t);
    // The wave falls from 0 towards -1, jumps to 1 at pi and falls back to 0: pi/2 gives about
    // -0.5, 3 pi/2 about 0.5.
    if (t < kPi) {
        return RoundReal6(-t / kPi);
    }
    const Extended fraction = (t - kPi) / kPi;
    return RoundReal6(1 - fraction);
}

WaveFunction WaveFunctionOf(WaveKind kind) {
    switch (kind) {
        case WaveKind::Square:
            return SquareWave;
        case WaveKind::Sawtooth:
            return SawtoothWave;
        case WaveKind::Sine:
            break;
    }
    return SineWave;
}

namespace {
// Indexed by the numeric value of WaveKind, so the order must match the enum.
constexpr std::array<std::string_view, 3> kWaveNames = {"sine", "square", "sawtooth"};
}

std::string_view WaveName(WaveKind kind) {
    return kWaveNames[static_cast<std::size_t>(kind)];
}

std::optional<WaveKind> WaveKindNamed(std::string_view name) {
    for (std::size_t i = 0; i < kWaveNames.size(); ++i) {
        if (kWaveNames[i] == name) {
            return static_cast<WaveKind>(i);
        }
    }
    return std::nullopt;
}

Extended WaveMix(WaveFunction wave, Extended t, int ka, int kb, Extended ra, Extended rb) {
    const Extended a = wave(RoundReal6(t * ka));
    const Extended b = wave(RoundReal6(t * kb));
    const Extended sum = a * ra + b * rb;
    return RoundReal6(sum / 2);
}

void GenerateWaves(HeightGrid& grid, SeedText seed, WaveFunction wave, bool& keepGenerating,
                   RandomSource& random, std::int8_t& maxHeight, const RowPump& pump) {
    keepGenerating = true;
    StartGeneratorRun(grid, seed, random);
    // k[1..8] and r[1..8], numbered as the waves are paired below.
    std::array<int, kWaveCount + 1> k{};
    std::array<Extended, kWaveCount + 1> r{};
    for (std::size_t i = 1; i <= kWaveCount; ++i) {
        // All multipliers, 1 to 4, are drawn before the first weight; merging the two loops would
        // reorder the draws and change every seeded pattern.
        k[i] = random.RandomInt(4) + 1;
    }
    for (std::size_t i = 1; i <= kWaveCount; ++i) {
        r[i] = RoundReal6(random.RandomReal());
    }

    const int width = grid.width;
    const int height = grid.height;
    const int mx = (width - 1) / 2;
    const int my = (height - 1) / 2;
    const Extended lastColumn = width - 1;
    const Extended lastRow = height - 1;
    // Lies below every possible height, since the lowest is -126, so the first cell always
    // replaces it.
    maxHeight = -127;
    for (int y = 0; y < height; ++y) {
        const Extended row = y;
        for (int x = 0; x < width; ++x) {
            // Nothing is cached between cells: each evaluates its eight waves.
            const Extended column = x;
            // ChooseGridSize gives at least 39 columns and rows, so these divisors are never zero.
            const Extended u = RoundReal6(column / lastColumn * kTwoPi);
            const Extended v = RoundReal6(row / lastRow * kTwoPi);
            const Extended a = WaveMix(wave, v, k[2], k[6], r[2], r[6]);
            const Extended b = WaveMix(wave, v, k[4], k[8], r[4], r[8]);
            const Extended c = WaveMix(wave, u, k[1], k[5], r[1], r[5]);
            const Extended d = WaveMix(wave, u, k[3], k[7], r[3], r[7]);
            // Fades from a to b over the first half and back to a over the second, so both edges
            // agree. With width 39, mx is 19: columns 0..18 run a to b, columns 19..38 b to a.
            const Extended sx = x < mx ? ClampedLerp(a, b, column, 0, mx - 1)
                                       : ClampedLerp(b, a, column, mx, lastColumn);
            const Extended sy =
                y < my ? ClampedLerp(c, d, row, 0, my - 1) : ClampedLerp(d, c, row, my, lastRow);
            // Each mix lies in [-1, 1], so the sum lies in [-2, 2] and the height in -126..126,
            // which fits the int8 cell.
            const auto value = static_cast<std::int8_t>(std::nearbyint((sx + sy) * kHeightScale));
            grid.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = value;
            if (value > maxHeight) {
                maxHeight = value;
            }
        }
        pump();
        if (!keepGenerating) {
            return;
        }
    }
}

}  // namespace terrix
