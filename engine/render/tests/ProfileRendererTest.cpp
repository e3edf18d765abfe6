#include <gtest/gtest.h>

#include "engine/render/ProfileStrataRenderer.h"
#include "engine/render/tests/RendererFixture.h"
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
const std::vector<std::vector<int>> kHeights = {
    {1, 2, 3, 1, 2}, {-1, 0, 1, -1, 0}, {1, 2, 3, 1, 2}};

TEST_F(ProfileRendererTest, DrawsTheSumOfTheProfilesWithWhiteOutsideTheScheme) {
    const HWND canvas = MakeCanvas(5, 3);
    const auto pictures = Scans(canvas, kX, kY, Scheme(-1, 2), 1);
    ASSERT_EQ(pictures.size(), 1u);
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
                const int shown = c.contours ? -h : h;
                const bool inScheme = shown >= -1 && shown <= 2;
                row.push_back(!inScheme   ? kWhite
                              : c.colours ? InvertColour(ColourOf(shown))
                                          : ColourOf(shown));
            }
            second.push_back(row);
        }
        EXPECT_EQ(pictures[1], second);
        EXPECT_EQ(pictures[2], pictures[0]);
        system.DestroyWindow(canvas);
    }
}

TEST_F(ProfileRendererTest, ShadowsDarkenWhereTheTerrainMeetsTheRay) {
    settings.shadowing = true;
    bool buffersDuringRun = false;
    const HWND canvas = MakeCanvas(4, 2);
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
    x.heights[300] = 1;
    const HWND canvas = MakeCanvas(400, 1);
    const auto pictures = Scans(canvas, x, Profile(2, {0}), Scheme(-1, 2), 1);
    ASSERT_EQ(pictures.size(), 1u);
    const auto& row = pictures[0][0];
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
    backend.KeyPress(200, 'A');
    const GdiCounts before = system.LiveGdi();
    renderer.Open(canvas);
    renderer.Prepare(kX, kY, Scheme(-10, 10));
    renderer.Run();
    renderer.Close();
    EXPECT_EQ(system.LiveGdi(), before);
    const Rows picture = Picture(canvas);
    int painted = 0;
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
    EXPECT_EQ(Picture(canvas)[0][0], kBlack);
}

using ProfileRendererDeathTest = ProfileRendererTest;

TEST_F(ProfileRendererDeathTest, AQuitDuringDrawingEndsTheProgramWithoutReturningFromRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HWND canvas = MakeCanvas(6, 4);
    EXPECT_EXIT(
        {
            renderer.Open(canvas);
            renderer.Prepare(kX, kY, Scheme(-10, 10));
            system.PostQuitMessage(0);
            renderer.Run();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace terrix::testing
