/*
 * Checks the profile renderer, which colours each pixel by the sum of an x profile and a y profile
 * looked up in a scheme. Expected pictures come from small height tables written by hand or, for
 * shadows, from a reference ray march. Scans takes the renderer through Open, Prepare, Run and
 * Close and records a picture per scan. Tests that interfere with a run take these steps
 * themselves and inject messages, keys, timers or the end of the script, then check what was
 * painted and that buffers and GDI handles were given back.
 */
#include <gtest/gtest.h>

#include "engine/render/ProfileStrataRenderer.h"
#include "engine/render/tests/RendererFixture.h"
#include "engine/render/tests/ShadingReference.h"
#include "platform/classlib/MessagePump.h"

namespace terrix::testing {
namespace {

using namespace platform;
using Rows = std::vector<std::vector<COLORREF>>;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;

// Colours of a grid of heights under a scheme first..last, white outside it.
Rows Expected(const std::vector<std::vector<int>>& heights, int first, int last) {
    Rows rows;
    for (const auto& hs : heights) {
        std::vector<COLORREF> row;
        for (int h : hs) {
            // Heights beyond the scheme turn white here, whereas the grid renderer's colour table
            // carries the scheme on beyond its ends.
            row.push_back(h >= first && h <= last ? ColourOf(h) : kWhite);
        }
        rows.push_back(row);
    }
    return rows;
}

class ProfileRendererTest : public RendererTest {
  protected:
    // Draws `scans` scans and returns the picture after each draw pass.
    std::vector<Rows> Scans(HWND canvas, const ProfileRec& x, const ProfileRec& y,
                            const ColourRec& colours, int scans) {
        std::vector<Rows> pictures;
        renderer.Open(canvas);
        renderer.Prepare(x, y, colours);
        // The picture is copied inside the observer because the next scan paints over it. Scan
        // numbers start at 1.
        renderer.SetScanObserver([&](int scan) {
            pictures.push_back(Picture(canvas));
            if (scan == scans) {
                renderer.RequestStop();
            }
        });
        renderer.Run();
        renderer.Close();
        return pictures;
    }

    ProfileStrataRenderer renderer{system, settings};
};

// X repeats 0, 1, 2; Y is point symmetric: 1, -1.
const ProfileRec kX = Profile(2, {0, 1, 2});
const ProfileRec kY = Profile(1, {1});
// Indexed [y][x], each entry the sum of both profiles: row 0 adds 1 to 0, 1, 2, 0, 1 and row 1
// adds -1 to them. Five columns and three rows run past the periods of 3 and 2, so the repetition
// is covered as well.
const std::vector<std::vector<int>> kHeights = {
    {1, 2, 3, 1, 2}, {-1, 0, 1, -1, 0}, {1, 2, 3, 1, 2}};

TEST_F(ProfileRendererTest, DrawsTheSumOfTheProfilesWithWhiteOutsideTheScheme) {
    const HWND canvas = MakeCanvas(5, 3);
    const auto pictures = Scans(canvas, kX, kY, Scheme(-1, 2), 1);
    ASSERT_EQ(pictures.size(), 1u);
    // Height 3 in the third column lies above the scheme's end at 2, so that pixel is white in the
    // first and last rows.
    EXPECT_EQ(pictures[0], Expected(kHeights, -1, 2));
}

TEST_F(ProfileRendererTest, EverySecondScanIsInverted) {
    struct Case {
        bool colours;
        bool contours;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(::testing::Message() << "colours " << c.colours << " contours " << c.contours);
        settings.invertColours = c.colours;
        settings.invertContours = c.contours;
        const HWND canvas = MakeCanvas(5, 3);
        const auto pictures = Scans(canvas, kX, kY, Scheme(-1, 2), 3);
        ASSERT_EQ(pictures.size(), 3u);
        Rows second;
        for (const auto& hs : kHeights) {
            std::vector<COLORREF> row;
            for (int h : hs) {
                // Negated heights are looked up in the same scheme: 2 becomes -2 and turns white,
                // -1 becomes 1 and takes its colour. White outside the scheme stays white even
                // when the colours are inverted.
                const int shown = c.contours ? -h : h;
                const bool inScheme = shown >= -1 && shown <= 2;
                row.push_back(!inScheme   ? kWhite
                              : c.colours ? InvertColour(ColourOf(shown))
                                          : ColourOf(shown));
            }
            second.push_back(row);
        }
        EXPECT_EQ(pictures[1], second);
        // Inversion alternates instead of building up, so the third scan matches the first.
        EXPECT_EQ(pictures[2], pictures[0]);
        system.DestroyWindow(canvas);
    }
}

TEST_F(ProfileRendererTest, ShadowsDarkenWhereTheTerrainMeetsTheRay) {
    settings.shadowing = true;
    bool buffersDuringRun = false;
    const HWND canvas = MakeCanvas(4, 2);
    // Wraps the normal allocation to record that it succeeded, since the buffers are gone again by
    // the time Scans returns. The wrapper stays in place for the second Scans call too.
    renderer.SetShadowAllocator([&](int w, int h) {
        auto buffers = AllocateShadowBuffers(w, h);
        buffersDuringRun = buffers != nullptr;
        return buffers;
    });
    // Height 1 at the diagonal neighbour of a 0: 60 percent darker. From height 1 the ray
    // never meets the terrain again.
    const auto pictures = Scans(canvas, Profile(2, {0, 1}), Profile(2, {0}), Scheme(-1, 2), 1);
    ASSERT_EQ(pictures.size(), 1u);
    const COLORREF shaded = Darken(ColourOf(0), 60);
    const std::vector<COLORREF> row{shaded, ColourOf(1), shaded, ColourOf(1)};
    EXPECT_EQ(pictures[0], (Rows{row, row}));
    EXPECT_TRUE(buffersDuringRun);
    EXPECT_FALSE(renderer.HasShadowBuffers());

    // Flat terrain keeps its colour everywhere.
    const auto flat = Scans(canvas, Profile(2, {5}), Profile(0, {0}), Scheme(-1, 6), 1);
    EXPECT_EQ(flat[0], Expected({{5, 5, 5, 5}, {5, 5, 5, 5}}, -1, 6));
}

TEST_F(ProfileRendererTest, APeriodLongerThanTheBuffersIsShadedWhole) {
    settings.shadowing = true;
    ProfileRec x = Profile(2, {0});
    x.lastIndex = 399;
    // One cell of height 1 in a period of 400, placed beyond column 170, where the usual buffers
    // end. The y profile is constant, so what a diagonal ray meets depends on x alone.
    x.heights[300] = 1;
    const HWND canvas = MakeCanvas(400, 1);
    const auto pictures = Scans(canvas, x, Profile(2, {0}), Scheme(-1, 2), 1);
    ASSERT_EQ(pictures.size(), 1u);
    const auto& row = pictures[0][0];
    // Three steps before the height 1, the ray has already risen above it when it gets there.
    EXPECT_EQ(row[297], ColourOf(0));
    EXPECT_EQ(row[298], Darken(ColourOf(0), 60));  // the ray meets height 1 at its 2nd step
    EXPECT_EQ(row[299], Darken(ColourOf(0), 60));
    EXPECT_EQ(row[300], ColourOf(1));
    EXPECT_EQ(row[20], ColourOf(0));
}

TEST_F(ProfileRendererTest, WithoutShadowingOrItsMemoryNothingIsAllocatedAndNothingShaded) {
    const HWND canvas = MakeCanvas(4, 2);
    const auto unshaded = Scans(canvas, Profile(2, {0, 1}), Profile(2, {0}), Scheme(-1, 2), 1);
    bool asked = false;
    renderer.SetShadowAllocator([&](int, int) {
        asked = true;
        // An empty pointer stands for an allocation that failed. The run must then go on and draw
        // the same picture as with shadowing off.
        return std::unique_ptr<ShadowBuffers>();
    });
    EXPECT_EQ(Scans(canvas, Profile(2, {0, 1}), Profile(2, {0}), Scheme(-1, 2), 1), unshaded);
    EXPECT_FALSE(asked);
    settings.shadowing = true;
    EXPECT_EQ(Scans(canvas, Profile(2, {0, 1}), Profile(2, {0}), Scheme(-1, 2), 1), unshaded);
    EXPECT_TRUE(asked);
}

TEST_F(ProfileRendererTest, AStopInThePumpAfterARowLeavesTheNextRowUnpainted) {
    const HWND canvas = MakeCanvas(6, 40);
    system.ShowWindow(canvas, SW_SHOWNORMAL);
    PumpMessages(system);  // the first paint erases the canvas: let it happen first
    handlers[WM_KEYDOWN] = [&] { renderer.RequestStop(); };
    // The time is on the backend's clock, in milliseconds. Rows of a shown window wait for frames,
    // so the key arrives with part of the 40 rows painted. The Run below has no observer and
    // relies on this key to end.
    backend.KeyPress(200, 'A');
    const GdiCounts before = system.LiveGdi();
    renderer.Open(canvas);
    renderer.Prepare(kX, kY, Scheme(-10, 10));
    renderer.Run();
    renderer.Close();
    EXPECT_EQ(system.LiveGdi(), before);
    const Rows picture = Picture(canvas);
    int painted = 0;
    // Looks at the last column, so a row counts once it is painted to its end. The loop further
    // down then requires complete rows above the count and untouched ones from there on.
    while (painted < 40 && picture[static_cast<std::size_t>(painted)][5] != kBlack) {
        ++painted;
    }
    ASSERT_GT(painted, 1);
    ASSERT_LT(painted, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != kBlack,
                      y < painted)
                << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(ProfileRendererTest, AStopDuringTheShadowPassEndsTheRunCleanly) {
    settings.shadowing = true;
    const HWND canvas = MakeCanvas(6, 4);
    handlers[WM_USER] = [&] { renderer.RequestStop(); };
    const GdiCounts before = system.LiveGdi();
    renderer.Open(canvas);
    renderer.Prepare(kX, kY, Scheme(-10, 10));
    system.PostMessage(canvas, WM_USER, 0, 0);  // taken by the pump after the first shadow row
    renderer.Run();
    EXPECT_FALSE(renderer.HasShadowBuffers());
    renderer.Close();
    EXPECT_EQ(system.LiveGdi(), before);
    // The shadow pass comes before the drawing, so a stop inside it leaves the canvas at its
    // background colour.
    EXPECT_EQ(Picture(canvas)[0][0], kBlack);
}

// A profile of kind 2 with the given number of heights, each made by `height` from its index.
template <typename Height>
ProfileRec Repeated(int count, Height height) {
    ProfileRec p;
    p.kind = 2;
    // lastIndex is inclusive, so 13 heights are stored with lastIndex 12. The count has to be at
    // least 1, and the results of height have to fit 16 bits.
    p.lastIndex = static_cast<std::int16_t>(count - 1);
    for (int i = 0; i < count; ++i) {
        p.heights[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(height(i));
    }
    return p;
}

TEST_F(ProfileRendererTest, ShadingIsTheFullRayMarchForOrdinaryAndExtremeHeights) {
    struct Case {
        const char* name;
        ProfileRec x, y;
        ColourRec scheme;
    };
    ProfileRec long400 = Profile(2, {0});
    long400.lastIndex = 399;
    long400.heights[300] = 1;
    long400.heights[17] = -40;
    // The extreme cases test the width of the arithmetic: two profile heights can add up to -32768
    // + -32768 = -65536, far outside 16 bits, and negating -32768 for the second scan gives 32768,
    // which does not fit either. The steep cliffs jump from cell to cell instead, their x heights
    // starting -45, 2, -41.
    const Case cases[] = {
        {"the sum of the profiles", kX, kY, Scheme(-1, 2)},
        {"one step up at the diagonal", Profile(2, {0, 1}), Profile(2, {0}), Scheme(-1, 2)},
        {"flat", Profile(2, {5}), Profile(0, {0}), Scheme(-1, 6)},
        {"waves and slopes", Profile(0, {3, 9, 20, 31, 38}), Profile(1, {-4, 9, 15, 60, 2}),
         Scheme(-60, 60)},
        {"a period longer than the buffers", long400, Profile(1, {0, 2, 5}), Scheme(-50, 50)},
        {"steep cliffs", Repeated(13, [](int i) { return (i * 47) % 90 - 45; }),
         Repeated(11, [](int i) { return (i * 29) % 70 - 35; }), Scheme(-90, 90)},
        // Heights a hand-edited pattern file can hold, far outside every scheme.
        {"the lowest height everywhere", Profile(0, {-32768}), Profile(2, {-32768}), Scheme(-2, 2)},
        {"lowest and highest in stripes", Profile(2, {-32768, 32767, -32768, 0}),
         Profile(1, {-32768, 100}), Scheme(-126, 126)},
        {"low diagonals beside a high one", Profile(2, {0, -32768}),
         Profile(2, {0, -32768, 0, -32768}), Scheme(-5, 5)},
        {"far above every scheme", Profile(2, {200, 300}), Profile(2, {0, 1000}), Scheme(-2, 2)},
        {"anything 16 bits can hold",
         Repeated(7, [](int i) { return (i * 24593) % 65536 - 32768; }),
         Repeated(5, [](int i) { return (i * 40503 + 9000) % 65536 - 32768; }), Scheme(-126, 126)},
    };
    settings.shadowing = true;
    settings.invertContours = true;
    const HWND canvas = MakeCanvas(1, 1);  // every period is shaded whole whatever is shown
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileTable xs = ExpandProfile(c.x);
        const ProfileTable ys = ExpandProfile(c.y);
        ShadowProbe probe(renderer);
        std::vector<Cells> shaded;
        renderer.Open(canvas);
        renderer.Prepare(c.x, c.y, c.scheme);
        renderer.SetScanObserver([&](int scan) {
            // The shading is read while the run is going on, because the shadow buffers are
            // released when it ends.
            shaded.push_back(probe.Period(xs.period, ys.period));
            if (scan == 2) {
                renderer.RequestStop();
            }
        });
        renderer.Run();
        renderer.Close();
        ASSERT_EQ(shaded.size(), 2u);
        EXPECT_TRUE(SameCells(shaded[0], ReferenceShading(xs, ys, c.scheme)));
        // The second scan shows the contours negated, and shades them as such.
        EXPECT_TRUE(SameCells(shaded[1], ReferenceShading(Negated(xs), Negated(ys), c.scheme)));
    }
}

TEST(RayMarch, AnExtremeRayStopsAboveTheHighestTerrainOfItsDiagonal) {
    struct Case {
        const char* name;
        ProfileRec x, y;
        int longestMarch;  // steps, at most, with the diagonal's highest terrain as the stop
    };
    const Case cases[] = {
        {"the lowest height everywhere", Profile(0, {-32768}), Profile(2, {-32768}), 1},
        {"low diagonals beside a high one", Profile(2, {0, -32768}),
         Profile(2, {0, -32768, 0, -32768}), 1},
        {"a gentle swell", Profile(0, {2, 6, 9, 13, 17, 20}), Profile(1, {5, 11, 17}), 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfileTable xs = ExpandProfile(c.x);
        const ProfileTable ys = ExpandProfile(c.y);
        int looks = 0;
        // Counts each look at the terrain, which measures how many steps a march takes.
        const auto terrain = [&](int x, int y) {
            ++looks;
            return xs.entries[static_cast<std::size_t>(x)] +
                   ys.entries[static_cast<std::size_t>(y)];
        };
        std::array<int, kProfileCapacity> highest{};
        HighestOnDiagonals(xs.period, ys.period, terrain, highest);
        const int diagonals = DiagonalCount(xs.period, ys.period);
        for (int x = 0; x < xs.period; ++x) {
            for (int y = 0; y < ys.period; ++y) {
                const int h = terrain(x, y);
                // Each step moves one cell in x and in y and wraps, so a ray stays on its own
                // diagonal. In the 2 x 4 case one diagonal alternates 0 and -65536, and the other
                // is -32768 throughout. Stopped at its own diagonal's highest terrain, a ray from
                // -32768 ends at once; stopped at the field's highest, 0, it would climb for
                // thousands of steps.
                const int stop =
                    std::min(126, highest[static_cast<std::size_t>(DiagonalOf(x, y, diagonals))]);
                // HighestOnDiagonals and the lookup of h also go through terrain, so the count is
                // zeroed here to leave the march's own looks.
                looks = 0;
                const COLORREF shaded =
                    MarchShadow(kWhite, x, y, h, stop, xs.period, ys.period, terrain);
                EXPECT_LE(looks, c.longestMarch) << "cell " << x << ", " << y;
                // The stop may shorten the march but must not change its result, so the colour is
                // compared with the reference percentage for the same cell.
                EXPECT_EQ(shaded,
                          Darken(kWhite, static_cast<std::int16_t>(ReferencePercent(xs, ys, x, y))))
                    << "cell " << x << ", " << y;
            }
        }
    }
}

TEST_F(ProfileRendererTest, APatternPreparedInsideTheRunGetsBuffersThatFitIt) {
    // Periods of 400 both ways, prepared in the pump after the first shadow row of a pattern
    // whose periods fit the usual 170 x 170 buffers.
    const ProfileRec x = Repeated(400, [](int i) { return (i * 37) % 23 - 11; });
    const ProfileRec y = Repeated(400, [](int i) { return (i * 11) % 17 - 8; });
    const ColourRec scheme = Scheme(-30, 30);
    settings.shadowing = true;
    // Prepare is called from a handler, so it replaces the pattern while Run is on the stack. The
    // buffers made for periods of 3 and 2 cannot hold the new 400 x 400 period and have to be
    // replaced as well.
    handlers[WM_USER] = [&] { renderer.Prepare(x, y, scheme); };
    const HWND canvas = MakeCanvas(400, 3);
    renderer.Open(canvas);
    renderer.Prepare(kX, kY, scheme);
    system.PostMessage(canvas, WM_USER, 0, 0);
    // Taken after Open, so it already includes the renderer's device context. Close gives that
    // back, which is why the final check compares just the object counts.
    const GdiCounts before = system.LiveGdi();
    std::vector<Rows> pictures;
    renderer.SetScanObserver([&](int scan) {
        pictures.push_back(Picture(canvas));
        if (scan == 2) {
            renderer.RequestStop();
        }
    });
    renderer.Run();
    renderer.Close();
    const auto cells = ReferenceShading(ExpandProfile(x), ExpandProfile(y), scheme);
    Rows expected(3);
    for (int row = 0; row < 3; ++row) {
        // The reference cells are [x][y] and the picture is [y][x], so the indices are swapped
        // here. Of the period's 400 rows the canvas shows the first three.
        for (int column = 0; column < 400; ++column) {
            expected[static_cast<std::size_t>(row)].push_back(
                cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]);
        }
    }
    // The scan that was going on starts over with the new pattern: every scan shows it.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], expected);
    EXPECT_EQ(pictures[1], expected);
    EXPECT_FALSE(renderer.HasShadowBuffers());
    EXPECT_EQ(system.LiveGdi().objects, before.objects);
}

TEST_F(ProfileRendererTest, AScriptEndingInsideTheRunLeavesTheRendererStoppedAndReleased) {
    settings.shadowing = true;
    const HWND canvas = ShowCanvas(6, 40);
    const GdiCounts before = system.LiveGdi();
    renderer.Open(canvas);
    renderer.Prepare(kX, kY, Scheme(-10, 10));
    // Every row waits for the next frame, and the script ends after a few.
    backend.EndAt(backend.ClockMs() + 50);
    EXPECT_THROW(renderer.Run(), ScriptEnded);
    EXPECT_FALSE(renderer.IsRunning());
    EXPECT_FALSE(renderer.HasShadowBuffers());

    // The renderer works as before.
    backend.EndAt(600'000);
    // No Open comes before this: the renderer still holds its device context after the exception,
    // and a new pattern is enough for another run.
    renderer.Prepare(kX, kY, Scheme(-10, 10));
    int scans = 0;
    renderer.SetScanObserver([&](int) {
        ++scans;
        renderer.RequestStop();
    });
    renderer.Run();
    EXPECT_EQ(scans, 1);
    renderer.Close();
    EXPECT_EQ(system.LiveGdi(), before);
}

TEST_F(ProfileRendererTest, OpeningAgainGivesBackTheDeviceContextItHeld) {
    const HWND first = MakeCanvas(6, 4);
    const HWND second = MakeCanvas(5, 3);
    const GdiCounts before = system.LiveGdi();
    renderer.Open(first);
    renderer.Open(first);
    renderer.Open(second);
    // Three calls of Open may leave just one device context held, so each further call has to give
    // back the one before, whether the window is the same or another.
    EXPECT_EQ(system.LiveGdi().deviceContexts, before.deviceContexts + 1);
    const auto pictures = Scans(second, kX, kY, Scheme(-1, 2), 1);  // opens once more
    EXPECT_EQ(pictures[0], Expected(kHeights, -1, 2));
    EXPECT_EQ(system.LiveGdi(), before);
}

TEST_F(ProfileRendererTest, AWindowWithoutPixelsWaitsForTheStopInsteadOfScanning) {
    struct Case {
        int width, height;
        bool shadowing;
    };
    const Case cases[] = {{0, 10, false}, {10, 0, false}, {0, 0, false},
                          {0, 10, true},  {10, 0, true},  {0, 0, true}};
    handlers[WM_TIMER] = [&] { renderer.RequestStop(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " x " << c.height << " shadowing " << c.shadowing);
        settings.shadowing = c.shadowing;
        const HWND canvas = MakeCanvas(c.width, c.height);
        const std::int64_t start = backend.ClockMicros();
        // The timer is what ends the run here, since a window without pixels completes no scan and
        // its observer is not called.
        system.SetTimer(canvas, 1, 200);
        int scans = 0;
        renderer.Open(canvas);
        renderer.Prepare(kX, kY, Scheme(-1, 2));
        renderer.SetScanObserver([&](int) {
            // A renderer that did scan would run on with a huge count, so after 1000 scans the
            // observer reports the failure and stops it.
            if (++scans == 1000) {
                ADD_FAILURE() << "scans a window without pixels";
                renderer.RequestStop();
            }
        });
        renderer.Run();
        renderer.Close();
        // The WM_TIMER handler does not ask which window the timer belongs to. A timer left
        // running could stop the next case's run early and upset its time check.
        system.KillTimer(canvas, 1);
        EXPECT_EQ(scans, 0);
        // Slept until the timer stopped it, give or take the steps of a few pumps.
        EXPECT_GE(backend.ClockMicros(), start + 200'000);
        EXPECT_LT(backend.ClockMicros(), start + 201'000);
        EXPECT_FALSE(renderer.HasShadowBuffers());
    }
}

TEST_F(ProfileRendererTest, AQuitDuringDrawingEndsTheProgramWithoutReturningFromRun) {
    const HWND canvas = MakeCanvas(6, 4);
    bool returned = false;
    // The quit message is already queued when Run starts, and its pump takes it during the
    // drawing. Code 0 from backend.Run, rather than the callback's 3, shows that control did not
    // come back from Run.
    const std::optional<int> code = backend.Run([&] {
        renderer.Open(canvas);
        renderer.Prepare(kX, kY, Scheme(-10, 10));
        system.PostQuitMessage(0);
        renderer.Run();
        returned = true;
        return 3;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(returned);
}

}  // namespace
}  // namespace terrix::testing
