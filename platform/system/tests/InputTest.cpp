/*
 * Runs scripted key and mouse input through a headless window system and checks what journal
 * record hooks see as well as what the window receives. The hooks log into the HookLog that gLog
 * points to, then pass the event on with DefHookProc and the link stored at installation. The
 * fixture sets gLog before each test body and clears it afterwards.
 */
#include <gtest/gtest.h>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// Hook procedures are plain functions; what they see goes here.
struct HookLog {
    WindowSystem* system = nullptr;
    std::vector<EVENTMSG> upper;
    std::vector<EVENTMSG> lower;
    // Grows together with upper, so both can be read with the same index.
    std::vector<std::size_t> queuedWhenSeen;
    HHOOK upperNext;
    HHOOK lowerNext;
};
HookLog* gLog = nullptr;

// The queue is counted before the event is passed on, and the answer from below is returned
// unchanged.
LRESULT UpperHook(int code, WPARAM wParam, LPARAM lParam) {
    gLog->upper.push_back(*reinterpret_cast<const EVENTMSG*>(lParam));
    gLog->queuedWhenSeen.push_back(gLog->system->QueuedCount());
    return gLog->system->DefHookProc(code, wParam, lParam, &gLog->upperNext);
}

LRESULT LowerHook(int code, WPARAM wParam, LPARAM lParam) {
    gLog->lower.push_back(*reinterpret_cast<const EVENTMSG*>(lParam));
    return gLog->system->DefHookProc(code, wParam, lParam, &gLog->lowerNext);
}

// The log is a member, so it outlives the test body; gLog is cleared before it is destroyed.
class InputTest : public HeadlessTest {
  protected:
    InputTest() {
        log.system = &system;
        gLog = &log;
    }
    ~InputTest() override { gLog = nullptr; }
    HookLog log;
};

TEST_F(InputTest, EveryEventPassesTheHookChainWithItsTimeBeforeItIsQueued) {
    const HWND w = MakeWindow(WS_POPUP, RECT{0, 0, 200, 200});
    system.ShowWindow(w, SW_SHOWNORMAL);
    // The first hook installed has nothing below it, so its link is empty. The second goes on top
    // and gets a link to the first.
    log.lowerNext = system.SetWindowsHook(WH_JOURNALRECORD, LowerHook);
    log.upperNext = system.SetWindowsHook(WH_JOURNALRECORD, UpperHook);
    EXPECT_FALSE(log.lowerNext);
    EXPECT_TRUE(log.upperNext);
    backend.KeyPress(100, 'Q', 'q');
    backend.MouseMove(150, 30, 40);
    backend.Click(200, MouseButton::Right, 31, 41);
    backend.EndAt(300);
    RunLoop();
    const std::vector<UINT> expected{WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE, WM_RBUTTONDOWN,
                                     WM_RBUTTONUP};
    // Each press or click ends 1 ms after it starts: the key at 100 and 101, the button at 200 and
    // 201.
    const std::vector<DWORD> times{100, 101, 150, 200, 201};
    ASSERT_EQ(log.upper.size(), expected.size());
    ASSERT_EQ(log.lower.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log.upper[i].message, expected[i]);
        EXPECT_EQ(log.upper[i].time, times[i]);
        EXPECT_EQ(log.lower[i].time, times[i]);
        EXPECT_EQ(log.queuedWhenSeen[i], 0u) << "event " << i << " was queued before the hook";
    }
    EXPECT_EQ(log.upper[2].paramL, 30u);
    EXPECT_EQ(log.upper[2].paramH, 40u);
    EXPECT_EQ(Of(WM_RBUTTONDOWN).size(), 1u);
}

TEST_F(InputTest, AnUnhookedProcedureSeesNothingAndTheChainSkipsIt) {
    log.lowerNext = system.SetWindowsHook(WH_JOURNALRECORD, LowerHook);
    log.upperNext = system.SetWindowsHook(WH_JOURNALRECORD, UpperHook);
    backend.KeyPress(10, 'A');
    backend.KeyPress(20, 'B');
    backend.KeyPress(40, 'C');
    backend.EndAt(50);
    const HWND w = MakeWindow();
    // After the first key the lower hook goes (at 15 ms), after the second the upper one.
    system.SetTimer(w, 1, 15);
    // With ticks at 15, 30 and 45 ms, LowerHook sees only A, at 10, and UpperHook sees A and B, at
    // 20. C at 40 finds no hook, and the third tick removes nothing.
    int ticks = 0;
    handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM) {
        ++ticks;
        system.UnhookWindowsHook(WH_JOURNALRECORD, ticks == 1 ? LowerHook : UpperHook);
        return LRESULT{0};
    };
    RunLoop();
    EXPECT_EQ(log.lower.size(), 2u);  // the first key's down and up
    EXPECT_EQ(log.upper.size(), 4u);  // the first two keys
    EXPECT_FALSE(system.UnhookWindowsHook(WH_JOURNALRECORD, UpperHook));
}

TEST_F(InputTest, AltTurnsKeysIntoSystemKeys) {
    const HWND w = MakeWindow();
    system.ShowWindow(w, SW_SHOWNORMAL);
    // The key code stays VK_F1 with Alt held; only the message changes, for the press and for the
    // release.
    backend.KeyPress(10, VK_F1, 0, {.alt = true});
    backend.EndAt(100);
    RunLoop();
    ASSERT_EQ(Of(WM_SYSKEYDOWN).size(), 1u);
    ASSERT_EQ(Of(WM_SYSKEYUP).size(), 1u);
    EXPECT_EQ(Of(WM_SYSKEYDOWN)[0].wParam, VK_F1);
    EXPECT_TRUE(Of(WM_KEYDOWN).empty());
}

}  // namespace
}  // namespace terrix::platform::testing
