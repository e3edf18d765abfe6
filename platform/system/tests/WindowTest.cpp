/*
 * Tests windows from creation to destruction on a headless backend with a 640 by 480 screen and a
 * simulated clock. Tests act through the window system, let queued messages run with Drain,
 * RunLoop or PumpMessages, and then check the messages the fixture recorded, the pixels, or the
 * backend's counts of frames and message boxes. Since messages are handled when pumped, a test
 * that counts them first drains and clears what its own setup caused.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/classlib/MessagePump.h"
#include "platform/system/PngFile.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::platform::testing {
namespace {

class WindowTest : public HeadlessTest {};

TEST_F(WindowTest, MaximisingAPopupCoversTheScreenTakesTheGrabsAndHidingGivesThemBack) {
    const HWND w = MakeWindow(WS_POPUP, RECT{10, 10, 50, 50});
    EXPECT_FALSE(system.IsWindowVisible(w));
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
    // false here, true when it is hidden below.
    EXPECT_FALSE(system.ShowWindow(w, SW_SHOWMAXIMIZED));
    RECT client;
    system.GetClientRect(w, client);
    EXPECT_EQ(client, (RECT{0, 0, 640, 480}));
    EXPECT_TRUE(system.IsWindowVisible(w));
    EXPECT_EQ(system.GetActiveWindow(), w);
    EXPECT_EQ(system.GetFocus(), w);
    EXPECT_EQ(backend.grabbed(), w);
    system.SetCapture(w);
    // Releasing the capture also ends the grab that maximising took.
    system.ReleaseCapture(w);
    EXPECT_FALSE(backend.grabbed());

    // The release above has already ended the grab, so the window is maximised again before the
    // test hides it.
    system.ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(system.ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(system.IsWindowVisible(w));
    EXPECT_FALSE(backend.grabbed());
    EXPECT_FALSE(system.GetActiveWindow());
}

TEST_F(WindowTest, AWindowThatCoversTheScreenFollowsItsNewSizeAndIsTold) {
    const HWND cover = MakeWindow(WS_POPUP, RECT{10, 10, 50, 50});
    const HWND other = MakeWindow(WS_POPUP, RECT{5, 5, 105, 85});
    system.ShowWindow(cover, SW_SHOWMAXIMIZED);
    system.ShowWindow(other, SW_SHOWNORMAL);
    Drain();
    // Showing the windows sends messages too; without this the count of WM_SIZE below would not be
    // the resize's alone.
    received.clear();
    backend.ResizeScreen(backend.ClockMs(), 300, 200);
    Drain();
    RECT client;
    system.GetClientRect(cover, client);
    EXPECT_EQ(client, (RECT{0, 0, 300, 200}));
    // The pixel buffer and the backend's view must follow the client rectangle, or drawing would
    // go to a surface of the old size.
    EXPECT_EQ(system.PixelsOf(cover)->width(), 300);
    EXPECT_EQ(backend.ViewOf(cover)->screenRect, (RECT{0, 0, 300, 200}));
    const std::vector<Received> sizes = Of(WM_SIZE);
    // One message for two windows: the popup that was shown at its own size gets none.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].hwnd, cover);
    EXPECT_EQ(sizes[0].wParam, SIZE_MAXIMIZED);
    // Width in the low word, height in the high word.
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(300, 200));
    // A window of its own size stays as it was.
    RECT place;
    system.GetWindowRect(other, place);
    EXPECT_EQ(place, (RECT{5, 5, 105, 85}));
}

TEST_F(WindowTest, AWindowWithoutBackgroundShowsWhatWasBeneathIt) {
    WNDCLASS wc;
    wc.lpszClassName = "Unerased";
    wc.lpfnWndProc = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        return system.DefWindowProc(h, m, wp, lp);
    };
    // With the null brush nothing is erased, and the procedure paints nothing either, so what is
    // seen must come from the desktop.
    wc.hbrBackground = HBRUSH{system.GetStockObject(NULL_BRUSH)};
    ASSERT_TRUE(system.RegisterClass(wc));
    Framebuffer desktop(640, 480, 0x123456);
    // A patch in one corner shows that pixels keep their places: (5, 5) lies inside it and (100,
    // 100) outside.
    desktop.Fill(RECT{0, 0, 10, 10}, 0xABCDEF);
    backend.SetDesktop(desktop);
    const HWND w = system.CreateWindow("Unerased", "", WS_POPUP, 0, 0, 1, 1, HWND{});
    system.ShowWindow(w, SW_SHOWMAXIMIZED);
    Drain();  // paint requests are answered without erasing
    const Framebuffer screen = backend.Screen();
    EXPECT_EQ(screen.at(5, 5), 0xABCDEFu);
    EXPECT_EQ(screen.at(100, 100), 0x123456u);
    // The window's own buffer holds the desktop's pixels; they are not merely showing through on
    // the screen.
    EXPECT_EQ(system.PixelsOf(w)->at(5, 5), 0xABCDEFu);
}

TEST_F(WindowTest, InvalidatingLeadsToOnePaintLater) {
    const HWND w = MakeWindow();
    system.ShowWindow(w, SW_SHOWNORMAL);
    Drain();
    received.clear();
    RECT part{1, 1, 4, 4};
    system.InvalidateRect(w, &part, false);
    // The same area twice, to show that requests merge into one WM_PAINT, which waits until
    // messages are pumped.
    system.InvalidateRect(w, &part, false);
    EXPECT_TRUE(Of(WM_PAINT).empty());
    RECT painted;
    handlers[WM_PAINT] = [&](HWND hwnd, WPARAM, LPARAM) {
        PAINTSTRUCT ps;
        // BeginPaint marks the area as painted; a handler that left it out would be asked to paint
        // again. It reports no erasing because both requests passed false.
        system.BeginPaint(hwnd, ps);
        painted = ps.rcPaint;
        EXPECT_EQ(ps.fErase, FALSE);
        system.EndPaint(hwnd, ps);
        return LRESULT{0};
    };
    Drain();
    EXPECT_EQ(Of(WM_PAINT).size(), 1u);
    EXPECT_EQ(painted, part);
    // A hidden window is painted once it is shown.
    system.ShowWindow(w, SW_HIDE);
    // A null rectangle means the whole client area. The request is remembered while the window is
    // hidden, so the count stays at 1 until it is shown.
    system.InvalidateRect(w, nullptr, false);
    Drain();
    EXPECT_EQ(Of(WM_PAINT).size(), 1u);
    system.ShowWindow(w, SW_SHOWNORMAL);
    Drain();
    EXPECT_EQ(Of(WM_PAINT).size(), 2u);
}

TEST_F(WindowTest, FindWindowAndBringWindowToTop) {
    int iconMoves = 0;
    WNDCLASS wc;
    wc.lpszClassName = "Terrix9";
    wc.lpfnWndProc = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        // This class has its own procedure, so its mouse moves are counted here and do not appear
        // among the fixture's received messages.
        iconMoves += m == WM_MOUSEMOVE ? 1 : 0;
        return system.DefWindowProc(h, m, wp, lp);
    };
    system.RegisterClass(wc);
    // A class name can be registered once; the second attempt fails.
    EXPECT_FALSE(system.RegisterClass(wc));
    EXPECT_FALSE(system.FindWindow("Terrix9"));
    const HWND icon = system.CreateWindow("Terrix9", "Terrix9", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                          0, CW_USEDEFAULT, 0, HWND{});
    const HWND cover = MakeWindow(WS_POPUP, RECT{0, 0, 640, 480});
    EXPECT_EQ(system.FindWindow("Terrix9"), icon);
    EXPECT_FALSE(system.FindWindow("Terrix9", "other title"));
    system.ShowWindow(icon, SW_SHOWNORMAL);
    // Shown last, the cover lies above the icon window and takes the first mouse move at (1, 1).
    system.ShowWindow(cover, SW_SHOWNORMAL);
    backend.MouseMove(10, 1, 1);
    backend.EndAt(100);
    RunLoop();
    EXPECT_EQ(Of(WM_MOUSEMOVE).size(), 1u);
    system.BringWindowToTop(icon);
    // Event times are absolute: 110 lies past the first run's end at 100 and inside the second
    // run, which ends at 200.
    backend.MouseMove(110, 2, 2);
    backend.EndAt(200);
    RunLoop();
    // The pointer now lands on the raised window, not on the cover.
    EXPECT_EQ(Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(iconMoves, 1);
    system.ShowWindow(icon, SW_SHOWMINIMIZED);
    EXPECT_TRUE(system.IsIconic(icon));
    // Its procedure counts into this test's own variable: it goes before that does.
    system.DestroyWindow(icon);
}

TEST_F(WindowTest, DestroyingAWindowDestroysItsChildrenAndStaleHandlesAreRefused) {
    const HWND parent = MakeWindow();
    const HWND child = MakeWindow(WS_CHILD, RECT{1, 1, 5, 5}, parent);
    EXPECT_EQ(system.GetParent(child), parent);
    // Left in the queue on purpose: destroying the parent must also drop messages waiting for its
    // child, as the empty queue below shows.
    system.PostMessage(child, WM_USER, 0, 0);
    EXPECT_TRUE(system.DestroyWindow(parent));
    EXPECT_FALSE(system.IsWindow(child));
    EXPECT_FALSE(system.IsWindow(parent));
    EXPECT_EQ(Of(WM_DESTROY).size(), 2u);
    EXPECT_EQ(system.QueuedCount(), 0u);
    EXPECT_FALSE(system.PostMessage(parent, WM_USER, 0, 0));
    const HWND reused = MakeWindow();
    // A new window must not receive the old handle's value, or the stale handle would destroy it
    // in the last check.
    EXPECT_NE(reused, parent);
    EXPECT_FALSE(system.DestroyWindow(parent));
}

TEST_F(WindowTest, DrawingWaitsForTheNextFrameAndAnIdlePumpDoesNot) {
    const HWND w = MakeWindow(WS_POPUP);
    system.ShowWindow(w, SW_SHOWMAXIMIZED);
    backend.EndAt(10'000);
    // Shows the window's first frame now, so that the counts below start with nothing waiting to
    // be presented.
    Drain();
    const int presents = backend.presentCount();
    const std::int64_t start = backend.ClockMicros();
    const HDC dc = system.GetDC(w);
    for (int row = 0; row < 3; ++row) {
        system.Rectangle(dc, 0, row, 10, row + 2);
        PumpMessages(system);
    }
    EXPECT_EQ(backend.presentCount(), presents + 3);
    // Three rows, three frames of a 60 Hz display: the last one waited for its turn.
    EXPECT_GE(backend.ClockMicros() - start, 2 * 16'666);
    EXPECT_LE(backend.ClockMicros() - start, 3 * 16'667);
    const std::int64_t idle = backend.ClockMicros();
    PumpMessages(system);
    PumpMessages(system);
    // Nothing waits for a frame: the clock moves by the step of each pump alone.
    EXPECT_EQ(backend.ClockMicros(), idle + 2 * HeadlessBackend::kPumpStepMicros);
    system.ReleaseDC(w, dc);
}

TEST_F(WindowTest, ChildrenPaintedOneMessageEachReachTheScreenInOneFrame) {
    const HWND parent = MakeWindow(WS_POPUP, RECT{0, 0, 200, 100});
    // Eight children side by side, 160 of the parent's 200 pixels wide, so none hides another and
    // each needs its own paint.
    for (int i = 0; i < 8; ++i) {
        MakeWindow(WS_CHILD | WS_VISIBLE, RECT{i * 20, 0, i * 20 + 20, 20}, parent);
    }
    system.ShowWindow(parent, SW_SHOWNORMAL);
    const int presents = backend.presentCount();
    const std::int64_t start = backend.ClockMicros();
    Drain();
    // The parent and its eight children.
    EXPECT_EQ(Of(WM_PAINT).size(), 9u);
    EXPECT_EQ(backend.presentCount(), presents + 1);
    EXPECT_LT(backend.ClockMicros() - start, 16'666) << "a frame was waited for between paints";
}

TEST_F(WindowTest, MessageBoxesAreLoggedAndAnsweredFromTheScript) {
    const HWND owner = MakeWindow();
    std::vector<std::string> watched;
    backend.WatchMessageBoxes([&](const HeadlessBackend::ShownMessageBox& box) {
        watched.push_back(box.request.caption + "@" + std::to_string(box.atMs));
    });
    // A script of one answer. It is returned as it stands, even though an MB_OK box has no Cancel
    // button; the second box finds the script used up and gets IDOK.
    backend.AnswerMessageBoxes({IDCANCEL});
    backend.SetClockMs(1234);
    EXPECT_EQ(system.MessageBox(owner, "No more timers", "ERROR", MB_OK | MB_ICONSTOP), IDCANCEL);
    // The byte E9 is é in the Windows code page; the log below holds it as the two UTF-8 bytes C3
    // A9.
    EXPECT_EQ(system.MessageBox(HWND{}, "Caf\xE9", "Stream Error", MB_OK | MB_ICONEXCLAMATION),
              IDOK);
    const auto& log = backend.messageBoxes();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].request.owner, owner);
    EXPECT_EQ(log[0].request.caption, "ERROR");
    EXPECT_EQ(log[0].request.style, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(log[0].atMs, 1234);
    EXPECT_EQ(log[1].request.text, "Caf\xC3\xA9");  // shown in UTF-8
    EXPECT_FALSE(log[1].request.owner);
    // The watcher runs once for each box, in order, and both carry 1234 because answering a box
    // does not move the clock.
    EXPECT_EQ(watched, (std::vector<std::string>{"ERROR@1234", "Stream Error@1234"}));
}

TEST_F(WindowTest, ASecondWindowSystemIsCurrentWhileItExists) {
    EXPECT_EQ(CurrentWindowSystem(), &system);
    {
        HeadlessBackend other;
        // Declared after its backend, so it is destroyed first, while the backend still exists;
        // its end makes the fixture's system current again.
        WindowSystem second(other);
        EXPECT_EQ(CurrentWindowSystem(), &second);
    }
    EXPECT_EQ(CurrentWindowSystem(), &system);
}

TEST_F(WindowTest, SnapshotsOfAWindowAndOfTheScreenAreThePixelsDrawn) {
    const HWND w = MakeWindow(WS_POPUP, RECT{100, 50, 104, 53});
    const HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{1, 1, 3, 3}, w);
    system.ShowWindow(w, SW_SHOWNORMAL);
    Drain();
    const HDC dc = system.GetDC(child);
    system.SelectObject(dc, system.GetStockObject(NULL_PEN));
    system.SelectObject(dc, system.GetStockObject(BLACK_BRUSH));
    // Starts at the child's column 1 and leaves (0, 0) white. The child's (1, 0) is (102, 51) on
    // the screen: 100 + 1 + 1 across and 50 + 1 + 0 down.
    system.Rectangle(dc, 1, 0, 3, 2);
    system.ReleaseDC(child, dc);

    const ScratchFolder scratch("snapshots");
    const auto& dir = scratch.path();
    std::string error;
    ASSERT_TRUE(HeadlessBackend::SnapshotWindow(system, child, (dir / "child.png").string(), error))
        << error;
    ASSERT_TRUE(backend.SnapshotScreen((dir / "screen.png").string(), error)) << error;
    Framebuffer picture;
    ASSERT_TRUE(ReadPng((dir / "child.png").string(), picture, error)) << error;
    // The sizes are asserted before the pixels are read, since a smaller picture would put those
    // reads out of bounds.
    ASSERT_EQ(picture.width(), 2);
    ASSERT_EQ(picture.height(), 2);
    EXPECT_EQ(picture.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(picture.at(1, 0), 0u);
    ASSERT_TRUE(ReadPng((dir / "screen.png").string(), picture, error)) << error;
    ASSERT_EQ(picture.width(), 640);
    // The last pixel inside the window, as its right and bottom edges, 104 and 53, are exclusive;
    // the child ends before it.
    EXPECT_EQ(picture.at(103, 52), 0xFFFFFFu);  // the window
    EXPECT_EQ(picture.at(102, 51), 0u);         // the black pixel of the child
    EXPECT_EQ(picture.at(104, 52), 0u);         // the desktop beside it
    // Without a window there is nothing to picture, and the call reports failure by returning
    // false.
    EXPECT_FALSE(HeadlessBackend::SnapshotWindow(system, HWND{}, "x.png", error));
}

}  // namespace
}  // namespace terrix::platform::testing
