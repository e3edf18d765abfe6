/*
 * Checks the grid renderer by comparing the pixels on a headless canvas with pictures worked out
 * separately from the same seed. The usual path is to set the switches in settings, Open on a
 * canvas, Prepare with a seed and scheme, Run with an observer that copies the canvas after a
 * scan, then Close. Expected grids are grown, negated and tiled here in step with the scans. Other
 * tests stop, close, throw or quit in the middle of Run or Prepare, then check what became of the
 * grid, the shadow buffers and the count of live GDI objects.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/generators/SeededField.h"
#include "engine/render/GridStrataRenderer.h"
#include "engine/render/tests/RendererFixture.h"

namespace terrix::testing {
namespace {

using namespace platform;
using Rows = std::vector<std::vector<COLORREF>>;

constexpr COLORREF kWhite = 0xFFFFFF;
// The fixture's window background, so a pixel of this colour was never drawn on.
constexpr COLORREF kBlack = 0;

TEST(GridColourTable, RepeatsTheBandsBeyondTheSchemeAndNeverReadsUnsetEntries) {
    // Each pair names a height and the height whose band it must share. ColourOf gives each height
    // its own colour, so a wrong source band cannot pass by chance.
    struct Case {
        int first, last;
        std::vector<std::pair<int, int>> sameColour;  // height, the height whose colour it takes
    };
    // Past the last band the colours cycle through 1..last: with last 3, height 4 takes 1 and 6
    // takes 3. Below the first band the same happens on the negative side: with first -2, height
    // -3 takes -1 and -4 takes -2. Height 0 keeps its own colour and takes no part in either
    // cycle.
    const Case cases[] = {
        {-2, 2, {{3, 1}, {4, 2}, {5, 1}, {6, 2}, {126, 2}, {-3, -1}, {-4, -2}, {-5, -1}, {0, 0}}},
        {-126, 126, {{126, 126}, {-126, -126}, {7, 7}}},
        {-1, 3, {{4, 1}, {6, 3}, {-2, -1}, {-126, -1}}},
        // Schemes that do not reach both sides of 0 carry their nearest end on.
        {0, 3, {{-1, 0}, {-126, 0}, {4, 1}}},
        {-3, 0, {{1, 0}, {126, 0}, {-4, -1}}},
        {2, 5, {{1, 2}, {-126, 2}, {6, 5}, {126, 5}}},
        // A scheme claiming more than the table is cut to it.
        {-300, 300, {{126, 126}, {-126, -126}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ".." << c.last);
        // Colours are filled in only for heights within -126..126, then the two fields are
        // overwritten with the unclamped range. The -300..300 case therefore claims bands that
        // were never given a colour.
        ColourRec scheme = Scheme(std::max(c.first, -126), std::min(c.last, 126));
        scheme.first = static_cast<std::int16_t>(c.first);
        scheme.last = static_cast<std::int16_t>(c.last);
        const auto table = GridColourTable(scheme);
        for (const auto& [h, source] : c.sameColour) {
            // The table starts at height -126, so that height sits at index 0, height 0 at 126 and
            // height 126 at 252.
            EXPECT_EQ(table[static_cast<std::size_t>(h + 126)], ColourOf(source)) << "height " << h;
        }
    }
    // With first above last the scheme holds no band to repeat, and every entry must be white.
    ColourRec empty = Scheme(0, 0);
    empty.first = 3;
    empty.last = 2;
    for (COLORREF colour : GridColourTable(empty)) {
        EXPECT_EQ(colour, kWhite);
    }
}

class GridRendererTest : public RendererTest {
  protected:
    // The colours of a grid's cells repeated over a canvas of the given size.
    static Rows Tiled(const HeightGrid& grid, const ColourRec& scheme, int width, int height,
                      bool inverted = false) {
        // The bands are taken as given here; the GridColourTable test is what pins them.
        const auto table = GridColourTable(scheme);
        Rows rows;
        for (int y = 0; y < height; ++y) {
            std::vector<COLORREF> row;
            for (int x = 0; x < width; ++x) {
                // Cells are indexed [x][y] but the result is [y][x], to match Picture. The
                // remainders make pixel x = grid.width show column 0 again.
                const int h = grid.cells[static_cast<std::size_t>(x % grid.width)]
                                        [static_cast<std::size_t>(y % grid.height)];
                const COLORREF c = table[static_cast<std::size_t>(h + 126)];
                row.push_back(inverted ? InvertColour(c) : c);
            }
            rows.push_back(row);
        }
        return rows;
    }

    // The grid of the test's seed as the generator seeds it, with a random source of its own.
    HeightGrid SeededGrid(std::int8_t& maxHeight) const {
        // A separate source leaves the fixture's own, which the renderer was given, undisturbed.
        RandomSource ownRandom;
        HeightGrid grid;
        SeedGrid(grid, seed, ownRandom, maxHeight);
        return grid;
    }

    // Runs the renderer for the given number of scans and returns the canvas as it stood at each.
    // Scans are numbered from 1, so a count of 0 would match none and nothing here would stop the
    // run. Open and Prepare must come first.
    std::vector<Rows> Scans(HWND canvas, int scans) {
        std::vector<Rows> pictures;
        renderer.SetScanObserver([&, canvas, scans](int scan) {
            pictures.push_back(Picture(canvas));
            if (scan == scans) {
                renderer.RequestStop();
            }
        });
        renderer.Run();
        return pictures;
    }

    // Declared before the renderer because members are built in this order and the renderer's
    // initialiser uses it.
    RandomSource random;
    GridStrataRenderer renderer{system, settings, random};
    const SeedText seed = SeedText::FromBytes("TryThis452");
    const ColourRec scheme = Scheme(-3, 4);
};

TEST_F(GridRendererTest, ASeededFieldRepeatsAcrossTheWindowAndGrowsBetweenScans) {
    settings.invertColours = true;
    std::int8_t maxHeight = 0;
    HeightGrid expected = SeededGrid(maxHeight);
    // Five columns and three rows more than one period, so the repeat shows at the right and
    // bottom edges.
    const int width = expected.width + 5;
    const int height = expected.height + 3;
    const HWND canvas = MakeCanvas(width, height);
    renderer.Open(canvas);
    renderer.Prepare(seed, scheme);
    const auto pictures = Scans(canvas, 2);
    renderer.Close();
    ASSERT_EQ(pictures.size(), 2u);
    // The first scan shows the seeded grid itself, neither grown nor inverted.
    EXPECT_EQ(pictures[0], Tiled(expected, scheme, width, height));
    GridCells scratch;
    GrowGrid(expected, scratch, maxHeight);
    // The second scan: one generation on, every colour of the table inverted.
    EXPECT_EQ(pictures[1], Tiled(expected, scheme, width, height, true));
}

TEST_F(GridRendererTest, InvertedContoursNegateTheGrowingGridItself) {
    settings.invertContours = true;
    std::int8_t maxHeight = 0;
    HeightGrid expected = SeededGrid(maxHeight);
    const HWND canvas = MakeCanvas(expected.width, expected.height);
    renderer.Open(canvas);
    renderer.Prepare(seed, scheme);
    const auto pictures = Scans(canvas, 3);
    renderer.Close();
    ASSERT_EQ(pictures.size(), 3u);
    GridCells scratch;
    // Scan 1 shows the seed; each later scan grows the grid and then negates it. The negated cells
    // are what the next growth starts from, so a cell that grows to 1 for scan 2 enters scan 3 as
    // -1. A third scan is needed to tell this from negating only the picture.
    for (int scan = 2; scan <= 3; ++scan) {
        GrowGrid(expected, scratch, maxHeight);
        for (int x = 0; x < expected.width; ++x) {
            for (int y = 0; y < expected.height; ++y) {
                auto& cell =
                    expected.cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                cell = static_cast<std::int8_t>(-cell);
            }
        }
        EXPECT_EQ(pictures[static_cast<std::size_t>(scan - 1)],
                  Tiled(expected, scheme, expected.width, expected.height))
            << "scan " << scan;
    }
}

TEST_F(GridRendererTest, AWaveFieldIsGeneratedInPrepareAndInvertedBetweenScans) {
    settings.invertColours = true;
    settings.invertContours = true;
    RandomSource expectedRandom;
    HeightGrid expected;
    std::int8_t maxHeight = 0;
    bool keep = true;
    GenerateWaves(expected, seed, SquareWave, keep, expectedRandom, maxHeight, [] {});
    const HWND canvas = MakeCanvas(50, 40);
    renderer.Open(canvas);
    bool ok = false;
    renderer.Prepare(seed, scheme, SquareWave, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(renderer.maxHeight(), maxHeight);
    const auto pictures = Scans(canvas, 2);
    renderer.Close();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], Tiled(expected, scheme, 50, 40));
    // A wave field does not grow between scans: the same cells come back, negated, with the
    // colours inverted as well.
    for (auto& column : expected.cells) {
        for (auto& cell : column) {
            cell = static_cast<std::int8_t>(-cell);
        }
    }
    EXPECT_EQ(pictures[1], Tiled(expected, scheme, 50, 40, true));
}

TEST_F(GridRendererTest, AStopDuringTheWaveGenerationGivesNotOkAndDrawsNothing) {
    const HWND canvas = MakeCanvas(30, 20);
    handlers[WM_USER] = [&] {
        renderer.RequestStop();
        renderer.Close();  // as the blank window does, while the generation is on the stack
    };
    // Counted before Open, so that anything Open acquires must be gone again at the end.
    const GdiCounts before = system.LiveGdi();
    renderer.Open(canvas);
    system.PostMessage(canvas, WM_USER, 0, 0);
    // Starts as true so that the check below proves Prepare wrote false.
    bool ok = true;
    renderer.Prepare(seed, scheme, SineWave, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(renderer.IsRunning());
    EXPECT_EQ(renderer.grid(), nullptr);  // released once the generation had returned
    EXPECT_EQ(system.LiveGdi(), before);
    for (const auto& row : Picture(canvas)) {
        for (COLORREF c : row) {
            EXPECT_EQ(c, kBlack);
        }
    }
}

TEST_F(GridRendererTest, AKeyScriptedDuringTheWaveGenerationArrivesInsideIt) {
    // Shown rather than only made, since keys reach only an active window.
    const HWND canvas = ShowCanvas(30, 20);
    int keys = 0;
    handlers[WM_KEYDOWN] = [&] {
        ++keys;
        renderer.RequestStop();
    };
    renderer.Open(canvas);
    // The generation only pumps and never waits: the clock gets there by the pumps' steps,
    // a few rows in.
    backend.KeyDown(backend.ClockMs() + 1, VK_ESCAPE);
    bool ok = true;
    renderer.Prepare(seed, scheme, SineWave, ok);
    // Run is never called, so the key can only have been delivered by the pump inside Prepare.
    EXPECT_EQ(keys, 1);
    EXPECT_FALSE(ok);
    renderer.Close();
}

TEST_F(GridRendererTest, ClosingInsideTheRunKeepsTheGridUntilTheRunHasReturned) {
    settings.shadowing = true;
    const HWND canvas = MakeCanvas(20, 10);
    const GdiCounts before = system.LiveGdi();
    renderer.Open(canvas);
    renderer.Prepare(seed, scheme);
    renderer.SetScanObserver([&](int) {
        renderer.RequestStop();
        renderer.Close();
        EXPECT_NE(renderer.grid(), nullptr);
    });
    renderer.Run();
    // The Close made inside the observer takes full effect once Run is back, with no second Close.
    EXPECT_EQ(renderer.grid(), nullptr);
    EXPECT_FALSE(renderer.HasShadowBuffers());
    EXPECT_EQ(system.LiveGdi(), before);
}

TEST_F(GridRendererTest, ShadowRaysStopAboveTheHighestCellOfTheField) {
    settings.shadowing = true;
    const HWND canvas = MakeCanvas(60, 50);
    renderer.Open(canvas);
    renderer.Prepare(seed, scheme);
    const auto shaded = Scans(canvas, 1);
    renderer.Close();
    // Seeded segments stand at height 1 on a field of 0 and the highest cell is 1, so only
    // cells of height 0 whose ray meets a segment within two steps are darkened.
    std::int8_t maxHeight = 0;
    const HeightGrid grid = SeededGrid(maxHeight);
    // The two-step limit below holds only for this maximum. From height 0 the ray stands at 1 for
    // steps 1 and 2 and at 2 for step 3, above every cell. From height 1 it already stands at 2 on
    // the first step, so such cells stay plain.
    ASSERT_EQ(maxHeight, 1);
    const Rows plain = Tiled(grid, scheme, 60, 50);
    int darkened = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 60; ++x) {
            const auto cell = [&](int dx, int dy) {
                return grid.cells[static_cast<std::size_t>((x + dx) % grid.width)]
                                 [static_cast<std::size_t>((y + dy) % grid.height)];
            };
            const bool meets = cell(0, 0) == 0 && (cell(1, 1) >= 1 || cell(2, 2) >= 1);
            // Both steps darken by the same 60, so it does not matter which of them met the
            // segment.
            const COLORREF expected =
                meets ? Darken(plain[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], 60)
                      : plain[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            darkened += meets ? 1 : 0;
            ASSERT_EQ(shaded[0][static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], expected)
                << "pixel " << x << ", " << y;
        }
    }
    // Without a darkened cell the loop would have compared only plain colours and proved nothing
    // about shadows.
    EXPECT_GT(darkened, 0);
}

// One Open and one Run for every form, with nothing of the base hidden.
static_assert(std::is_same_v<decltype(&GridStrataRenderer::Open), void (StrataRenderer::*)(HWND)>);
// Naming a member through the derived class yields the base's pointer type only while the derived
// class declares no member of that name, so redeclaring one stops the build here.
static_assert(std::is_same_v<decltype(&GridStrataRenderer::Run), void (StrataRenderer::*)()>);
static_assert(std::is_same_v<decltype(&GridStrataRenderer::Close), void (StrataRenderer::*)()>);

TEST_F(GridRendererTest, ThroughTheBaseTheRunKeepsTheGridUntilItHasReturned) {
    struct Case {
        const char* name;
        bool stopFirst;
    };
    settings.shadowing = true;
    StrataRenderer& base = renderer;
    // The second case shows that Close alone also ends the run after the current scan.
    for (const Case c : {Case{"stopped, then closed", true}, Case{"closed alone", false}}) {
        SCOPED_TRACE(c.name);
        const HWND canvas = MakeCanvas(20, 10);
        // Taken anew in each round, after that round's canvas is made, so the canvas itself does
        // not count as a difference.
        const GdiCounts before = system.LiveGdi();
        base.Open(canvas);
        ASSERT_NE(renderer.grid(), nullptr);
        renderer.Prepare(seed, scheme);
        int scans = 0;
        base.SetScanObserver([&](int) {
            ++scans;
            if (c.stopFirst) {
                base.RequestStop();
            }
            base.Close();
            EXPECT_NE(renderer.grid(), nullptr);
        });
        base.Run();
        EXPECT_EQ(scans, 1);
        EXPECT_FALSE(base.IsRunning());
        EXPECT_EQ(renderer.grid(), nullptr);
        EXPECT_FALSE(base.HasShadowBuffers());
        EXPECT_EQ(system.LiveGdi(), before);
    }
}

TEST_F(GridRendererTest, AnExceptionLeavingTheRunOrTheGenerationReleasesWhatTheyHeld) {
    settings.shadowing = true;
    const HWND canvas = ShowCanvas(20, 30);
    const GdiCounts before = system.LiveGdi();

    // The script ends while the drawn rows wait for their frames.
    renderer.Open(canvas);
    renderer.Prepare(seed, scheme);
    // Ends the script 50 ms from now, so Run leaves by exception and never reaches a stop request.
    backend.EndAt(backend.ClockMs() + 50);
    EXPECT_THROW(renderer.Run(), ScriptEnded);
    EXPECT_FALSE(renderer.IsRunning());
    EXPECT_FALSE(renderer.HasShadowBuffers());
    // The exception already ended the run and freed the shadow buffers; the grid is checked only
    // after this Close.
    renderer.Close();
    EXPECT_EQ(renderer.grid(), nullptr);
    EXPECT_EQ(system.LiveGdi(), before);

    // The script ends while a handler inside the generation's pump waits for a message.
    handlers[WM_USER] = [&] {
        MSG msg;
        system.GetMessage(msg, HWND{}, 0, 0);
    };
    renderer.Open(canvas);
    system.PostMessage(canvas, WM_USER, 0, 0);
    bool ok = true;
    // The exception passes from the handler through the pump and out of Prepare, which must still
    // leave the renderer not running.
    EXPECT_THROW(renderer.Prepare(seed, scheme, SineWave, ok), ScriptEnded);
    EXPECT_FALSE(renderer.IsRunning());
    renderer.Close();
    EXPECT_EQ(renderer.grid(), nullptr);
    EXPECT_EQ(system.LiveGdi(), before);
}

TEST_F(GridRendererTest, AQuitDuringTheWaveGenerationEndsTheProgram) {
    const HWND canvas = MakeCanvas(30, 20);
    bool returned = false;
    const std::optional<int> code = backend.Run([&] {
        renderer.Open(canvas);
        system.PostQuitMessage(0);
        bool ok = false;
        renderer.Prepare(seed, scheme, SawtoothWave, ok);
        returned = true;
        return 3;
    });
    // The code comes from PostQuitMessage and not from the 3 the body would return, because
    // control never comes back from Prepare.
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(returned);
}

}  // namespace
}  // namespace terrix::testing
