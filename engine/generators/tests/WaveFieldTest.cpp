/*
 * Checks the wave field from its random draws up to a finished grid. The draw test fixes the order
 * of the random numbers, the shape tests fix the wave functions at their turning points, and the
 * WaveMix test fixes where rounding to 40 bits happens. The grid tests then compare cells for
 * known seeds. The row pump is the generator's way out: a callback may clear keepGenerating, which
 * the generator holds by reference.
 */
#include "engine/generators/WaveField.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/generators/SeededField.h"

namespace terrix {
namespace {

// Returns int rather than the stored std::int8_t, because std::min below needs both arguments to
// have one type.
int Cell(const HeightGrid& g, int x, int y) {
    return g.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

// keepGenerating starts false, so finding it true after a full run shows that GenerateWaves raises
// it itself.
struct WaveRun {
    HeightGrid grid;
    std::int8_t maxHeight = 0;
    bool keepGenerating = false;
};

WaveRun Generate(
    std::string_view seed, WaveKind kind, const RowPump& pump = [] {}) {
    WaveRun run;
    RandomSource random;
    GenerateWaves(run.grid, SeedText::FromBytes(seed), WaveFunctionOf(kind), run.keepGenerating,
                  random, run.maxHeight, pump);
    return run;
}

TEST(WaveField, DrawsTheMultipliersAndAmplitudesOfAbc) {
    RandomSource random;
    HeightGrid grid;
    StartGeneratorRun(grid, SeedText::FromBytes("abc"), random);
    EXPECT_EQ(grid.width, 96);
    EXPECT_EQ(grid.height, 39);
    const int k[] = {3, 1, 3, 4, 3, 4, 1, 1};
    // The eight multipliers, 1 to 4, come right after the two size draws. The third state after
    // 107790 is 2787421173; times 4 and divided by 2^32 it gives about 2.6, so the first
    // multiplier is 2 + 1 = 3.
    for (int expected : k) {
        EXPECT_EQ(random.RandomInt(4) + 1, expected);
    }
    const double r[] = {0.0871325494, 0.1813201914, 0.2039957098, 0.3668112494,
                        0.3561242702, 0.0508578429, 0.8757452327, 0.2843182888};
    // The amplitudes are drawn after all the multipliers; the tolerance is half a unit of the
    // tenth decimal listed above.
    for (double expected : r) {
        EXPECT_NEAR(static_cast<double>(RoundReal6(random.RandomReal())), expected, 5e-11);
    }
}

struct CellCase {
    int x, y, value;
};

struct WaveCase {
    WaveKind kind;
    int maxHeight;
    std::vector<CellCase> cells;
};

TEST(WaveField, FillsTheGridOfAbcForEachShape) {
    const WaveCase cases[] = {
        {WaveKind::Sine, 37, {{0, 0, 0}, {10, 5, 20}, {50, 20, -2}, {47, 19, 2}, {48, 19, -2}}},
        {WaveKind::Square,
         50,
         {{0, 0, 21},
          {95, 38, -21},
          {95, 0, -7},
          {0, 38, 7},
          {10, 5, 22},
          {50, 20, -31},
          {0, 19, 38}}},
        {WaveKind::Sawtooth,
         46,
         {{10, 5, -7}, {50, 20, 36}, {47, 19, -42}, {48, 19, 25}, {0, 19, -6}}},
    };
    for (const WaveCase& c : cases) {
        const WaveRun run = Generate("abc", c.kind);
        const std::string_view name = WaveName(c.kind);
        EXPECT_TRUE(run.keepGenerating) << name;
        EXPECT_EQ(run.maxHeight, c.maxHeight) << name;
        for (const CellCase& cell : c.cells) {
            EXPECT_EQ(Cell(run.grid, cell.x, cell.y), cell.value)
                << name << " (" << cell.x << ", " << cell.y << ")";
        }
    }
    const WaveRun sine = Generate("abc", WaveKind::Sine);
    // A run reports its maximum but no minimum, so the low end is searched for here, starting from
    // the largest std::int8_t value.
    int lowest = 127;
    for (int x = 0; x < 96; ++x) {
        for (int y = 0; y < 39; ++y) {
            lowest = std::min(lowest, Cell(sine.grid, x, y));
        }
    }
    EXPECT_EQ(lowest, -36);
}

TEST(WaveShapes, SquareWaveTurnsAtPiAndLeavesTwoPiUnreduced) {
    const Extended below = std::nextafter(kPi, Extended{0});
    EXPECT_EQ(SquareWave(0), 1);
    EXPECT_EQ(SquareWave(below), 1);
    EXPECT_EQ(SquareWave(kPi), -1);
    // Reducing 2 pi would give 0 and so 1; the expected -1 shows that an argument of exactly 2 pi
    // is taken as it is.
    EXPECT_EQ(SquareWave(kTwoPi), -1);
    EXPECT_EQ(SquareWave(RoundReal6(kTwoPi + 1)), 1);  // reduced to about 1
    EXPECT_EQ(SquareWave(RoundReal6(3 * kTwoPi + 4)), -1);
}

TEST(WaveShapes, SawtoothFallsToMinusOneJumpsAtPiAndFallsToZero) {
    EXPECT_EQ(SawtoothWave(0), 0);
    EXPECT_EQ(SawtoothWave(kPi), 1);
    EXPECT_EQ(SawtoothWave(kTwoPi), 0);
    // Rounding to 40 bits moves a value just below 1 by at most 2^-41, about 4.5e-13, which the
    // tolerance has to admit.
    EXPECT_NEAR(static_cast<double>(SawtoothWave(std::nextafter(kPi, Extended{0}))), -1, 1e-12);
    EXPECT_EQ(SawtoothWave(RoundReal6(kPi / 2)), RoundReal6(-RoundReal6(kPi / 2) / kPi));
}

TEST(WaveShapes, ResultsAreReal6Values) {
    for (WaveFunction wave : {SineWave, SquareWave, SawtoothWave}) {
        // Running to 25 covers almost four periods, so arguments that need reducing are included.
        for (Extended t = 0.1L; t < 25; t += 0.37L) {
            const Extended r = wave(RoundReal6(t));
            ASSERT_EQ(RoundReal6(r), r) << static_cast<double>(t);
            ASSERT_LE(std::fabs(r), 1);
        }
    }
    const Extended t = RoundReal6(1.234567L);
    EXPECT_NE(SineWave(t), std::sin(t)) << "the sine must be rounded to 40 bits";
}

// Answers 1 only for exactly 3, so it shows whether WaveMix rounded t * k first.
Extended OneAtThree(Extended t) {
    return t == 3 ? 1 : 0;
}
Extended One(Extended) {
    return 1;
}

TEST(WaveMix, RoundsEachProductBeforeTheWaveAndRoundsTheHalvedSum) {
    // Near 3, 40-bit values lie 2^-38 apart. The excess of t * 3 is 3 * 2^-41, only 3/8 of that
    // spacing, so it rounds away. Unrounded, the product would miss 3 and the mix would be 0
    // instead of 0.5 * 1 / 2 = 0.25.
    const Extended t = 1 + std::ldexp(Extended{1}, -41);  // t * 3 rounds to exactly 3
    const Extended half = 0.5L;
    EXPECT_EQ(WaveMix(OneAtThree, t, 3, 1, half, half), 0.25L);
    EXPECT_EQ(WaveMix(OneAtThree, t, 1, 3, half, half), 0.25L);

    const Extended third = RoundReal6(1.0L / 3);
    const Extended fifth = RoundReal6(1.0L / 5);
    // With a constant wave the result depends on the amplitudes alone, which isolates the final
    // rounding.
    const Extended mixed = WaveMix(One, 1, 1, 2, third, fifth);
    EXPECT_EQ(mixed, RoundReal6((third + fifth) / 2));
    EXPECT_NE(mixed, (third + fifth) / 2) << "the mix must be rounded to 40 bits";
}

TEST(GenerateWaves, AStopInTheRowPumpLeavesTheLaterRowsEmpty) {
    // Row 38 is the last one: the grid is then complete, yet the run must still report a stop.
    for (int stopRow : {0, 7, 38}) {
        WaveRun run;
        RandomSource random;
        int row = 0;
        GenerateWaves(run.grid, SeedText::FromBytes("abc"), SquareWave, run.keepGenerating, random,
                      run.maxHeight, [&] {
                          // The pump follows the row, so row stopRow is already filled when the
                          // flag falls; row ends up as the number of pumps.
                          if (row++ == stopRow) {
                              run.keepGenerating = false;
                          }
                      });
        const WaveRun full = Generate("abc", WaveKind::Square);
        EXPECT_FALSE(run.keepGenerating);
        EXPECT_EQ(row, stopRow + 1) << "the generator went on pumping after the stop";
        for (int y = 0; y < 39; ++y) {
            for (int x = 0; x < 96; ++x) {
                const int expected = y <= stopRow ? Cell(full.grid, x, y) : 0;
                ASSERT_EQ(Cell(run.grid, x, y), expected)
                    << "stop after row " << stopRow << " at " << x << "," << y;
            }
        }
    }
}

TEST(GenerateWaves, PumpsOncePerRow) {
    int pumps = 0;
    const WaveRun run = Generate("TryThis452", WaveKind::Sine, [&] { ++pumps; });
    EXPECT_EQ(pumps, run.grid.height);
}

}  // namespace
}  // namespace terrix
