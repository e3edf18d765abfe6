/*
 * Checks where mouse and key messages arrive when the capture, the focus and disabled windows come
 * into play, and who may release the capture and the screen-covering window's grabs. Each test
 * scripts input on the headless backend, ends the script with EndAt, runs the loop and then looks
 * through the received messages by their kind. The record is cleared between the stages of a test,
 * so that each count covers one stage only.
 */
#include <gtest/gtest.h>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

class CaptureAndFocusTest : public HeadlessTest {};

TEST_F(CaptureAndFocusTest, MouseMessagesGoToTheWindowUnderThePointerOrToTheCapture) {
    const HWND left = MakeWindow(WS_POPUP, RECT{0, 0, 100, 100});
    const HWND right = MakeWindow(WS_POPUP, RECT{100, 0, 200, 100});
    system.ShowWindow(left, SW_SHOWNORMAL);
    system.ShowWindow(right, SW_SHOWNORMAL);
    backend.MouseMove(10, 150, 20);
    backend.MouseMove(20, 5, 6);
    backend.EndAt(100);
    RunLoop();
    auto moves = Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, right);
    // The right window starts at x 100, so the screen's 150 is its 50.
    EXPECT_EQ(LOWORD(moves[0].lParam), 50);
    EXPECT_EQ(HIWORD(moves[0].lParam), 20);
    EXPECT_EQ(moves[1].hwnd, left);

    received.clear();
    // SetCapture answers with the holder before, and there was none.
    EXPECT_FALSE(system.SetCapture(right));
    backend.MouseMove(130, 5, 6);
    backend.Click(140, MouseButton::Middle, 7, 8);
    backend.EndAt(200);
    RunLoop();
    moves = Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, right);
    // Client coordinates of the capturing window: left of it is negative.
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(moves[0].lParam)), -95);
    ASSERT_EQ(Of(WM_MBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_MBUTTONDOWN)[0].hwnd, right);
    EXPECT_EQ(Of(WM_MBUTTONDOWN)[0].wParam & MK_MBUTTON, MK_MBUTTON);

    received.clear();
    system.ReleaseCapture(right);
    EXPECT_FALSE(system.GetCapture());
    backend.MouseMove(250, 5, 6);
    backend.EndAt(300);
    RunLoop();
    ASSERT_EQ(Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(Of(WM_MOUSEMOVE)[0].hwnd, left);
}

TEST_F(CaptureAndFocusTest, KeysGoToTheFocusAndNotToADisabledWindow) {
    const HWND first = MakeWindow();
    const HWND second = MakeWindow();
    system.ShowWindow(first, SW_SHOWNORMAL);
    system.ShowWindow(second, SW_SHOWNORMAL);
    EXPECT_EQ(system.GetActiveWindow(), second);
    EXPECT_EQ(system.GetFocus(), second);
    backend.KeyDown(10, VK_RETURN);
    backend.EndAt(100);
    RunLoop();
    ASSERT_EQ(Of(WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_KEYDOWN)[0].hwnd, second);

    received.clear();
    system.SetFocus(first);
    // The focus is disabled while second is still the active window, so the two possible targets
    // differ.
    system.EnableWindow(first, false);
    backend.KeyDown(120, VK_ESCAPE);
    backend.EndAt(200);
    RunLoop();
    ASSERT_EQ(Of(WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_KEYDOWN)[0].hwnd, second);  // the active window, not the disabled one
}

// A popup covering the screen holds the grabs, as the blank window does; a small window (a
// message box's button, say) takes and gives back the capture in front of it.
TEST_F(CaptureAndFocusTest, OnlyTheHolderReleasesTheCaptureAndOnlyTheCoverGivesBackTheGrabs) {
    const HWND cover = MakeWindow(WS_POPUP);
    const HWND box = MakeWindow(WS_POPUP, RECT{200, 200, 300, 260});
    system.ShowWindow(box, SW_SHOWNORMAL);
    // A null holder means that nobody has the capture. The grabs are given up only where the cover
    // releases a capture of its own.
    struct Case {
        const char* name;
        HWND holder;
        HWND releaser;
        bool released;
        bool grabsKept;
    };
    // clang-format off
    const Case cases[] = {
        {"the cover's own",           cover,  cover, true,  false},
        {"the cover's, by the box",   cover,  box,   false, true},
        {"the box's own",             box,    box,   true,  true},
        {"the box's, by the cover",   box,    cover, false, true},
        {"nobody's",                  HWND{}, box,   false, true},
        {"nobody's, by the cover",    HWND{}, cover, false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown again for each case, as the one before may have given up the grabs that this one
        // starts with.
        system.ShowWindow(cover, SW_SHOWMAXIMIZED);
        ASSERT_EQ(backend.grabbed(), cover);
        if (c.holder) {
            system.SetCapture(c.holder);
        }
        ASSERT_EQ(system.GetCapture(), c.holder);
        EXPECT_EQ(system.ReleaseCapture(c.releaser), c.released);
        EXPECT_EQ(system.GetCapture(), c.released ? HWND{} : c.holder);
        EXPECT_EQ(backend.grabbed(), c.grabsKept ? cover : HWND{});
        // A refused release left the capture in place; its holder gives it up here so that the
        // next case starts without one.
        system.ReleaseCapture(c.holder);
    }
}

}  // namespace
}  // namespace terrix::platform::testing
