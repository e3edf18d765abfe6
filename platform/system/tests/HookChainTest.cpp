/*
 * Checks the chain of journal record hooks, first by itself and then inside a window system fed
 * with scripted input. Hooks get no context argument, so they write what they see through gLog,
 * which must point to a live HookLog before an event is sent. Each hook logs its call and hands
 * the event on through PassOn, using the link that was returned when it was installed. A test
 * therefore has to store that link in the matching field of the log before it sends input.
 */
#include "platform/system/HookChain.h"

#include <gtest/gtest.h>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// Hook procedures are plain functions; what they see goes here.
struct HookLog {
    // Null in the test of the bare chain, where UpperHook then skips the queue count.
    WindowSystem* system = nullptr;
    const HookChain* chain = nullptr;  // the chain itself, for the tests without a system
    std::vector<EVENTMSG> upper;
    std::vector<EVENTMSG> lower;
    // One entry for each entry of upper while there is a system: the messages waiting when
    // UpperHook was called.
    std::vector<std::size_t> queuedWhenSeen;
    std::vector<char> calls;  // which hooks ran, in order
    HHOOK upperNext;
    HHOOK lowerNext;
    HHOOK middleNext;
};
// Borrowed, not owned. The hooks use it unchecked.
HookLog* gLog = nullptr;

// A chain in the log takes precedence. Without one the system pointer is used unchecked, so one of
// the two must be set.
LRESULT PassOn(int code, WPARAM wParam, LPARAM lParam, HHOOK* next) {
    if (gLog->chain != nullptr) {
        return gLog->chain->CallNext(code, wParam, lParam, next);
    }
    return gLog->system->DefHookProc(code, wParam, lParam, next);
}

// Copies the event, since lParam only holds its address. Logging comes before passing on, so calls
// reads from the top of the chain down.
LRESULT UpperHook(int code, WPARAM wParam, LPARAM lParam) {
    gLog->calls.push_back('U');
    gLog->upper.push_back(*reinterpret_cast<const EVENTMSG*>(lParam));
    if (gLog->system != nullptr) {
        gLog->queuedWhenSeen.push_back(gLog->system->QueuedCount());
    }
    return PassOn(code, wParam, lParam, &gLog->upperNext);
}

// Hands back the answer from below unchanged, as UpperHook does.
LRESULT MiddleHook(int code, WPARAM wParam, LPARAM lParam) {
    gLog->calls.push_back('M');
    return PassOn(code, wParam, lParam, &gLog->middleNext);
}

// Drops the answer from below and returns 7, which can be told from the 0 the chain gives when no
// hook is left.
LRESULT LowerHook(int code, WPARAM wParam, LPARAM lParam) {
    gLog->calls.push_back('L');
    gLog->lower.push_back(*reinterpret_cast<const EVENTMSG*>(lParam));
    PassOn(code, wParam, lParam, &gLog->lowerNext);
    return 7;
}

// Leaves chain null, so that PassOn goes through DefHookProc. The destructor clears gLog before
// the log, a member, is destroyed.
class HookChainTest : public HeadlessTest {
  protected:
    HookChainTest() {
        log.system = &system;
        gLog = &log;
    }
    ~HookChainTest() override { gLog = nullptr; }
    HookLog log;
};

TEST(HookChain, EachHookPassesOnToTheOneBelowItOrTheNextOneLeftBelowThat) {
    HookChain chain;
    HookLog log;
    log.chain = &chain;
    gLog = &log;
    EXPECT_TRUE(chain.empty());
    // Installed from the bottom up: the newest hook goes on top, and Install returns the link to
    // what lies below it.
    log.lowerNext = chain.Install(LowerHook);
    log.middleNext = chain.Install(MiddleHook);
    log.upperNext = chain.Install(UpperHook);
    EXPECT_FALSE(log.lowerNext);  // the first hook has none below it
    EXPECT_TRUE(log.middleNext);
    EXPECT_NE(log.upperNext, log.middleNext);

    chain.Record(EVENTMSG{WM_KEYDOWN, 'A', 1, 10});
    EXPECT_EQ(log.calls, (std::vector<char>{'U', 'M', 'L'}));
    ASSERT_EQ(log.lower.size(), 1u);
    EXPECT_EQ(log.lower[0].paramL, static_cast<UINT>('A'));
    EXPECT_EQ(log.lower[0].time, 10u);
    // What the lowest hook answers comes back up through DefHookProc.
    EVENTMSG passed{WM_KEYDOWN, 'Z', 1, 10};
    // Starts from the middle hook's link, so only LowerHook runs and its 7 comes back. This also
    // adds an 'L' to calls.
    EXPECT_EQ(chain.CallNext(HC_ACTION, 0, reinterpret_cast<LPARAM>(&passed), &log.middleNext), 7);

    // The middle one goes: the upper hook's link now leads to the lower one.
    log.calls.clear();
    EXPECT_TRUE(chain.Remove(MiddleHook));
    EXPECT_FALSE(chain.Remove(MiddleHook));
    chain.Record(EVENTMSG{WM_KEYUP, 'A', 1, 11});
    EXPECT_EQ(log.calls, (std::vector<char>{'U', 'L'}));

    // A procedure installed twice is taken out newest first.
    log.calls.clear();
    // The chain is now L, U, L from the top. Removing the newest leaves U, L; had the older one
    // gone, an 'L' would be logged first.
    chain.Install(LowerHook);
    EXPECT_TRUE(chain.Remove(LowerHook));
    chain.Record(EVENTMSG{WM_KEYDOWN, 'B', 1, 12});
    EXPECT_EQ(log.calls, (std::vector<char>{'U', 'L'}));
    EXPECT_TRUE(chain.Remove(UpperHook));
    EXPECT_TRUE(chain.Remove(LowerHook));
    EXPECT_TRUE(chain.empty());
    log.calls.clear();
    chain.Record(EVENTMSG{WM_KEYDOWN, 'C', 1, 13});
    EXPECT_TRUE(log.calls.empty());
    // A link kept from a removed hook and a null link both find nothing to call and give 0.
    EXPECT_EQ(chain.CallNext(HC_ACTION, 0, 0, &log.upperNext), 0);
    EXPECT_EQ(chain.CallNext(HC_ACTION, 0, 0, nullptr), 0);
    gLog = nullptr;
}

TEST_F(HookChainTest, EveryEventPassesTheHookChainWithItsTimeBeforeItIsQueued) {
    const HWND w = MakeWindow(WS_POPUP, RECT{0, 0, 200, 200});
    system.ShowWindow(w, SW_SHOWNORMAL);
    log.lowerNext = system.SetWindowsHook(WH_JOURNALRECORD, LowerHook);
    // Installed second, so it sits on top and its link leads to LowerHook.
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
    // A key press scripted at 100 gives the key down at 100 and the key up at 101; the click at
    // 200 likewise gives 200 and 201.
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
    // The hooks only watch: the window still gets the click, and gets it once.
    EXPECT_EQ(Of(WM_RBUTTONDOWN).size(), 1u);
}

TEST_F(HookChainTest, AnUnhookedProcedureSeesNothingAndTheChainSkipsIt) {
    log.lowerNext = system.SetWindowsHook(WH_JOURNALRECORD, LowerHook);
    log.upperNext = system.SetWindowsHook(WH_JOURNALRECORD, UpperHook);
    backend.KeyPress(10, 'A');
    backend.KeyPress(20, 'B');
    backend.KeyPress(40, 'C');
    backend.EndAt(50);
    const HWND w = MakeWindow();
    // After the first key the lower hook goes (at 15 ms), after the second the upper one.
    system.SetTimer(w, 1, 15);
    // Ticks fall at 15, 30 and 45 ms. The second comes between B and C, so C meets no hook, and
    // the third finds nothing to remove.
    int ticks = 0;
    handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM) {
        ++ticks;
        // When B arrives the upper hook still holds the link it got while the lower one was
        // installed, so passing on has to cope with that hook being gone.
        system.UnhookWindowsHook(WH_JOURNALRECORD, ticks == 1 ? LowerHook : UpperHook);
        return LRESULT{0};
    };
    RunLoop();
    EXPECT_EQ(log.lower.size(), 2u);  // the first key's down and up
    EXPECT_EQ(log.upper.size(), 4u);  // the first two keys
    EXPECT_FALSE(system.UnhookWindowsHook(WH_JOURNALRECORD, UpperHook));
}

TEST_F(HookChainTest, InputElsewhereReachesTheHooksWhileOneIsInstalledAndIsNeverQueued) {
    const HWND w = MakeWindow();
    system.ShowWindow(w, SW_SHOWNORMAL);
    InputEvent key;
    key.kind = InputKind::KeyDown;
    key.virtualKey = 'E';
    // Its kind is left at the default, which the WM_MOUSEMOVE expected below shows to be a move.
    InputEvent move;
    move.x = 600;
    move.y = 470;
    backend.ForeignInput(5, key);  // before any hook: nobody watches
    backend.ForeignInput(20, key);
    backend.ForeignInput(25, move);
    backend.ForeignInput(45, key);  // after the hook went
    backend.EndAt(60);
    system.SetTimer(w, 1, 10);
    handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM) {
        // The tick at 10 ms installs the hook and the one at 40 removes it. Those at 20 and 30
        // match neither branch, so it is installed once and sees only the input at 20 and 25.
        if (backend.ClockMs() < 20) {
            log.upperNext = system.SetWindowsHook(WH_JOURNALRECORD, UpperHook);
        } else if (backend.ClockMs() >= 40) {
            system.UnhookWindowsHook(WH_JOURNALRECORD, UpperHook);
        }
        return LRESULT{0};
    };
    RunLoop();
    ASSERT_EQ(log.upper.size(), 2u);
    EXPECT_EQ(log.upper[0].message, WM_KEYDOWN);
    EXPECT_EQ(log.upper[0].time, 20u);
    EXPECT_EQ(log.upper[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(log.upper[1].paramL, 600u);
    EXPECT_EQ(log.upper[1].paramH, 470u);
    // The window was shown and the hook saw both events, yet neither reached the window as a
    // message.
    EXPECT_TRUE(Of(WM_KEYDOWN).empty());
    EXPECT_TRUE(Of(WM_MOUSEMOVE).empty());
}

}  // namespace
}  // namespace terrix::platform::testing
