/*
 * Tests RunModal's handling of the owner and its three ways of ending: the caller's condition, a
 * quit message, and the loss of the modal window. Timer messages are the one source of activity,
 * and their handler both records what holds inside the loop and acts on it. The result is true
 * when the condition or the window's loss ends the loop and false for a quit.
 */
#include "platform/dialogs/RunModal.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// An owner, a modal window above it, and a timer of the owner's that ticks every 10 ms while
// the modal loop runs.
class RunModalTest : public HeadlessTest {
  protected:
    RunModalTest() {
        owner = MakeWindow(WS_POPUP, RECT{0, 0, 200, 100});
        // The owner is shown but the modal window is not, so its being visible in the first test
        // is RunModal's doing.
        system.ShowWindow(owner, SW_SHOWNORMAL);
        modal = MakeWindow(WS_POPUP, RECT{50, 20, 150, 80});
        system.SetTimer(owner, 1, 10);
        backend.EndAt(5'000);
    }

    HWND owner;
    HWND modal;
    int ticks = 0;
};

TEST_F(RunModalTest, TheOwnerIsDisabledInsideAndEnabledAndActiveAfter) {
    struct Seen {
        bool ownerEnabled;
        HWND active;
        bool modalVisible;
    };
    std::vector<Seen> seen;
    handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM) {
        seen.push_back(Seen{system.IsWindowEnabled(owner), system.GetActiveWindow(),
                            system.IsWindowVisible(modal)});
        return LRESULT{0};
    };
    // Exactly three records are expected, so the condition has to be looked at again after each
    // tick, before another is handled.
    EXPECT_TRUE(RunModal(system, modal, owner, [&] { return seen.size() == 3; }));
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.ownerEnabled);
        EXPECT_EQ(s.active, modal);
        EXPECT_TRUE(s.modalVisible);
    }
    EXPECT_FALSE(system.IsWindow(modal));
    EXPECT_TRUE(system.IsWindowEnabled(owner));
    EXPECT_EQ(system.GetActiveWindow(), owner);
}

TEST_F(RunModalTest, AnOwnerDisabledBeforeStaysDisabled) {
    // RunModal must restore the state it found, not simply enable the owner at the end.
    system.EnableWindow(owner, false);
    EXPECT_TRUE(RunModal(system, modal, owner, [] { return true; }));
    EXPECT_FALSE(system.IsWindowEnabled(owner));
    EXPECT_FALSE(system.IsWindow(modal));
}

TEST_F(RunModalTest, AQuitTakenInsideEndsTheLoopAndIsPostedAgain) {
    handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM) {
        // The count staying at 2 shows that no further tick is handled between the quit and the
        // return.
        if (++ticks == 2) {
            system.PostQuitMessage(7);
        }
        return LRESULT{0};
    };
    EXPECT_FALSE(RunModal(system, modal, owner, [] { return false; }));
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(system.IsWindow(modal));
    EXPECT_TRUE(system.IsWindowEnabled(owner));
    // The loop outside gets the quit, with its code, before anything else.
    MSG msg;
    // GetMessage returns false for WM_QUIT, and its wParam carries the exit code given to
    // PostQuitMessage.
    EXPECT_FALSE(system.GetMessage(msg, HWND{}, 0, 0));
    EXPECT_EQ(msg.wParam, 7);
    EXPECT_EQ(ticks, 2);
}

TEST_F(RunModalTest, AnOwnerOrAWindowThatGoesAwayInsideEndsNothingBadly) {
    // Destroying the owner ends its timer, so a window of its own keeps the ticks coming for the
    // rest of the test.
    const HWND timerWindow = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
    system.SetTimer(timerWindow, 2, 10);
    handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM) {
        ++ticks;
        if (ticks == 1) {
            system.DestroyWindow(owner);
        } else if (ticks == 3) {
            system.DestroyWindow(modal);  // ends the loop, as if done
        }
        return LRESULT{0};
    };
    // The condition is false throughout, so the true result can come just from the modal window's
    // destruction at the third tick.
    EXPECT_TRUE(RunModal(system, modal, owner, [] { return false; }));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(system.IsWindow(owner));
    EXPECT_FALSE(system.IsWindow(modal));

    // Without an owner the window is simply modal to nobody.
    const HWND alone = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
    // ticks goes on from 3, and the handler destroys nothing more at 4 and 5, so two more ticks of
    // timerWindow end this loop.
    EXPECT_TRUE(RunModal(system, alone, HWND{}, [&] { return ticks == 5; }));
    EXPECT_FALSE(system.IsWindow(alone));
}

}  // namespace
}  // namespace terrix::platform::testing
