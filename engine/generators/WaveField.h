#pragma once
// The still wave patterns: a grid filled once, cell by cell, by blending four
// mixed waves of one shape across it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/PatternRecords.h"
#include "engine/core/Real6.h"
#include "engine/generators/RandomSource.h"
#include "engine/generators/SeedText.h"

namespace terrix {

// pi and 2 pi to the 64 bits of an Extended significand: 0xC90FDAA22168C235
// scaled by 2^-62 and 2^-61.
inline constexpr Extended kPi = static_cast<Extended>(0xC90FDAA22168C235u) / 0x1p62L;
inline constexpr Extended kTwoPi = 2 * kPi;

// A wave shape: a Real6 argument in radians to a Real6 result in [-1, 1].
using WaveFunction = Extended (*)(Extended);

Extended SineWave(Extended t);
Extended SquareWave(Extended t);
Extended SawtoothWave(Extended t);

enum class WaveKind : std::uint8_t { Sine = 0, Square = 1, Sawtooth = 2 };

WaveFunction WaveFunctionOf(WaveKind kind);
std::string_view WaveName(WaveKind kind);  // "sine", "square", "sawtooth"
std::optional<WaveKind> WaveKindNamed(std::string_view name);

// (W(t * ka) * ra + W(t * kb) * rb) / 2, each product rounded to Real6 before
// W sees it, the result rounded to Real6.
Extended WaveMix(WaveFunction wave, Extended t, int ka, int kb, Extended ra, Extended rb);

// Called after every row; it may clear keepGenerating.
using RowPump = std::function<void()>;

// Fills the grid from the seed. keepGenerating is set at the start and
// tested after each row's pump: on return, true means every row was filled,
// false that the run stopped and the remaining rows hold 0. maxHeight ends as
// the highest value of the rows filled.
void GenerateWaves(HeightGrid& grid, SeedText seed, WaveFunction wave, bool& keepGenerating,
                   RandomSource& random, std::int8_t& maxHeight, const RowPump& pump);

}  // namespace terrix
