// The headless screen: the desktop picture with the shown windows on top, as Screen() shows
// it, as a snapshot writes it and as a window without a background captures it.

#include <gtest/gtest.h>

#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/system/PngFile.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::platform {
namespace {

// Every pixel of a picture different from every other picture's, so a pixel taken from the
// wrong window or the wrong place shows.
Framebuffer Picture(int width, int height, Pixel base) {
    Framebuffer fb(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            fb.row(y)[x] = base + static_cast<Pixel>(16 * y + x);
        }
    }
    return fb;
}

// A screen of 8x6 with a desktop picture of 5x4 (black beyond it), a window partly off the
// left edge, one above it partly off the bottom and an icon in the bottom right corner.
class HeadlessScreen : public ::testing::Test {
  protected:
    HeadlessScreen() {
        backend.SetDesktop(Picture(5, 4, 0x100000));
        backend.ShowTopLevel(TopLevelView{HWND{1}, RECT{-2, 1, 2, 4}}, low);
        backend.ShowTopLevel(TopLevelView{HWND{2}, RECT{1, 3, 4, 9}}, high);
        backend.ShowTopLevel(TopLevelView{HWND{3}, RECT{6, 4, 8, 6}, ShowState::Minimized}, icon);
    }

    // What each pixel of the screen must show, worked out window by window.
    Pixel Expected(int x, int y) const {
        if (x >= 6 && y >= 4) {
            return icon.at(x - 6, y - 4);
        }
        if (x >= 1 && x < 4 && y >= 3) {
            return high.at(x - 1, y - 3);
        }
        if (x < 2 && y >= 1 && y < 4) {
            return low.at(x + 2, y - 1);
        }
        return x < 5 && y < 4 ? 0x100000 + static_cast<Pixel>(16 * y + x) : 0;
    }

    HeadlessBackend backend{8, 6};
    Framebuffer low = Picture(4, 3, 0x200000);
    Framebuffer high = Picture(3, 6, 0x300000);
    Framebuffer icon = Picture(2, 2, 0x400000);
};

TEST_F(HeadlessScreen, ShowsTheDesktopWithTheWindowsOnTop) {
    const Framebuffer screen = backend.Screen();
    ASSERT_EQ(screen.width(), 8);
    ASSERT_EQ(screen.height(), 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(screen.at(x, y), Expected(x, y)) << x << "," << y;
        }
    }
}

TEST_F(HeadlessScreen, ASnapshotHoldsWhatTheScreenShows) {
    const testing::ScratchFolder scratch{"headless-screen"};
    const std::string path = scratch.Path("screen.png");
    std::string error;
    ASSERT_TRUE(backend.SnapshotScreen(path, error)) << error;
    Framebuffer back;
    ASSERT_TRUE(ReadPng(path, back, error)) << error;
    ASSERT_EQ(back.width(), 8);
    ASSERT_EQ(back.height(), 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(back.at(x, y), Expected(x, y)) << x << "," << y;
        }
    }
}

TEST_F(HeadlessScreen, ACaptureTakesItsAreaWithBlackOffTheScreen) {
    struct Case {
        RECT area;
    };
    const Case cases[] = {
        {{0, 0, 8, 6}}, {{1, 2, 5, 5}}, {{-3, -2, 3, 2}}, {{6, 4, 11, 9}}, {{20, 20, 22, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.area.left << "," << c.area.top);
        Framebuffer captured = Picture(2, 2, 0x500000);
        captured.TakeChanged();
        ASSERT_TRUE(backend.CaptureScreen(c.area, captured));
        ASSERT_EQ(captured.width(), c.area.width());
        ASSERT_EQ(captured.height(), c.area.height());
        EXPECT_EQ(captured.changedArea(), (RECT{0, 0, c.area.width(), c.area.height()}));
        for (int y = 0; y < c.area.height(); ++y) {
            for (int x = 0; x < c.area.width(); ++x) {
                const int sx = c.area.left + x;
                const int sy = c.area.top + y;
                const bool on = sx >= 0 && sy >= 0 && sx < 8 && sy < 6;
                EXPECT_EQ(captured.at(x, y), on ? Expected(sx, sy) : 0) << x << "," << y;
            }
        }
    }
}

TEST_F(HeadlessScreen, AWindowOnTheScreenCapturesItselfAsItWas) {
    // The low window, shown again where it is, finds its own pixels beneath it, with the
    // window above it on top, however its pixels are overwritten while it captures.
    const Framebuffer before = low;
    ASSERT_TRUE(backend.CaptureScreen(RECT{-2, 1, 2, 4}, low));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int sx = x - 2;
            const int sy = y + 1;
            const Pixel seen = sx < 0               ? 0
                               : sx >= 1 && sy >= 3 ? high.at(sx - 1, sy - 3)
                                                    : before.at(x, y);
            EXPECT_EQ(low.at(x, y), seen) << x << "," << y;
        }
    }
    // Moved one row down and on top, it captures the row above each of its rows, which a
    // capture from the top would have overwritten already.
    Framebuffer moved = before;
    backend.ShowTopLevel(TopLevelView{HWND{1}, RECT{0, 1, 4, 4}}, moved);
    ASSERT_TRUE(backend.CaptureScreen(RECT{0, 0, 4, 3}, moved));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(moved.at(x, 0), 0x100000u + static_cast<Pixel>(x)) << x;
        for (int y = 1; y < 3; ++y) {
            EXPECT_EQ(moved.at(x, y), before.at(x, y - 1)) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace terrix::platform
