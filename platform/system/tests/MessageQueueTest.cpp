#include "platform/system/MessageQueue.h"

#include <gtest/gtest.h>

#include "platform/classlib/MessagePump.h"
#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

constexpr HWND kA{0x100001};
constexpr HWND kB{0x100002};

std::vector<WPARAM> TakeAll(MessageQueue& queue) {
    std::vector<WPARAM> taken;
    const auto any = [](const MSG&) { return true; };
    MSG msg;
    while (queue.Take(msg, any, true)) {
        taken.push_back(msg.wParam);
    }
    return taken;
}

TEST(MessageQueue, TakesTheFirstMessageAFilterAcceptsAndKeepsTheRestInOrder) {
    MessageQueue queue;
    queue.Post(MSG{kA, WM_USER, 1, 0, 0});
    queue.Post(MSG{kB, WM_USER, 2, 0, 0});
    queue.Post(MSG{kB, WM_USER + 1, 3, 0, 0});
    queue.Post(MSG{kA, WM_USER, 4, 0, 0});
    const auto toB = [](const MSG& m) { return m.hwnd == kB; };
    MSG msg;
    ASSERT_TRUE(queue.Take(msg, toB, false));
    EXPECT_EQ(msg.wParam, 2);
    ASSERT_TRUE(queue.Take(msg, toB, true));  // the same one again, now taken
    EXPECT_EQ(msg.wParam, 2);
    const auto none = [](const MSG&) { return false; };
    EXPECT_FALSE(queue.Take(msg, none, true));
    EXPECT_EQ(queue.size(), 3u);
    queue.PostFirst(MSG{kA, WM_CHAR, 9, 0, 0});
    EXPECT_EQ(TakeAll(queue), (std::vector<WPARAM>{9, 1, 3, 4}));
}

TEST(MessageQueue, AGoingWindowsMessagesAreForgotten) {
    MessageQueue queue;
    queue.Post(MSG{kA, WM_USER, 1, 0, 0});
    queue.Post(MSG{kB, WM_USER, 2, 0, 0});
    queue.Post(MSG{kA, WM_USER, 3, 0, 0});
    queue.Post(MSG{HWND{}, WM_USER, 4, 0, 0});
    queue.RemoveFor(kA);
    EXPECT_EQ(TakeAll(queue), (std::vector<WPARAM>{2, 4}));
}

TEST(MessageQueue, AQuitIsTakenOnceWithTheLastCodeAskedFor) {
    MessageQueue queue;
    const auto any = [](const MSG&) { return true; };
    MSG msg;
    EXPECT_FALSE(queue.TakeQuit(msg, any, 5, true));
    queue.PostQuit(3);
    queue.PostQuit(4);
    EXPECT_TRUE(queue.quitPending());
    const auto keysOnly = [](const MSG& m) { return m.message == WM_KEYDOWN; };
    EXPECT_FALSE(queue.TakeQuit(msg, keysOnly, 5, true));
    ASSERT_TRUE(queue.TakeQuit(msg, any, 5, false));
    ASSERT_TRUE(queue.TakeQuit(msg, any, 6, true));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 4);
    EXPECT_EQ(msg.time, 6u);
    EXPECT_FALSE(msg.hwnd);
    EXPECT_FALSE(queue.quitPending());
    EXPECT_FALSE(queue.TakeQuit(msg, any, 7, true));
}

class MessageQueueTest : public HeadlessTest {};

TEST_F(MessageQueueTest, PostedMessagesComeFirstInOrderThenPaintThenTimers) {
    const HWND a = MakeWindow();
    const HWND b = MakeWindow();
    system.ShowWindow(a, SW_SHOWNORMAL);
    Drain();
    received.clear();
    system.SetTimer(a, 7, 10);
    backend.SetClockMs(backend.ClockMs() + 20);
    system.InvalidateRect(a, nullptr, false);
    system.PostMessage(b, WM_USER + 1, 1, 0);
    system.PostMessage(a, WM_USER + 2, 2, 0);
    system.PostMessage(b, WM_USER + 3, 3, 0);
    Drain();
    std::vector<UINT> order;
    for (const Received& r : received) {
        order.push_back(r.message);
    }
    EXPECT_EQ(order,
              (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_PAINT, WM_TIMER}));
    EXPECT_EQ(received[0].hwnd, b);
    EXPECT_EQ(received[1].hwnd, a);
}

TEST_F(MessageQueueTest, PeekWithoutRemoveLeavesTheMessage) {
    const HWND w = MakeWindow();
    system.PostMessage(w, WM_USER, 5, 6);
    MSG msg;
    ASSERT_TRUE(system.PeekMessage(msg, HWND{}, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(system.PeekMessage(msg, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.wParam, 5);
    EXPECT_EQ(msg.lParam, 6);
    EXPECT_FALSE(system.PeekMessage(msg, HWND{}, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, SendMessageCallsTheProcedureAtOnce) {
    const HWND w = MakeWindow();
    handlers[WM_USER] = [](HWND, WPARAM wParam, LPARAM) { return LRESULT{wParam * 2}; };
    EXPECT_EQ(system.SendMessage(w, WM_USER, 21, 0), 42);
    EXPECT_EQ(system.QueuedCount(), 0u);
}

TEST_F(MessageQueueTest, AHandlerCanPumpTheQueueInsideDispatch) {
    const HWND w = MakeWindow();
    std::vector<int> seen;
    handlers[WM_USER] = [&](HWND, WPARAM wParam, LPARAM) {
        seen.push_back(wParam);
        if (wParam == 1) {
            // Nested pump: the later messages run inside this handler.
            system.PostMessage(w, WM_USER, 3, 0);
            PumpMessages(system);
            seen.push_back(-1);
        }
        return LRESULT{0};
    };
    system.PostMessage(w, WM_USER, 1, 0);
    system.PostMessage(w, WM_USER, 2, 0);
    Drain();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, -1}));
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndGetMessageReportsIt) {
    const HWND w = MakeWindow();
    system.PostQuitMessage(3);
    system.PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(system.GetMessage(msg, HWND{}, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_FALSE(system.GetMessage(msg, HWND{}, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
}

TEST_F(MessageQueueTest, TranslateMessagePutsTheCharacterRightAfterItsKey) {
    const HWND w = MakeWindow();
    system.ShowWindow(w, SW_SHOWNORMAL);
    backend.KeyDown(5, 'A', 'a');
    backend.KeyDown(5, VK_SHIFT);
    backend.KeyDown(6, 'B', 0xE9, {.alt = true});
    backend.EndAt(100);
    received.clear();
    RunLoop();
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const Received& r : received) {
        if (r.message >= WM_KEYDOWN && r.message <= WM_SYSCHAR) {
            keys.emplace_back(r.message, r.wParam);
        }
    }
    EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'},
                                                          {WM_CHAR, 'a'},
                                                          {WM_KEYDOWN, VK_SHIFT},
                                                          {WM_SYSKEYDOWN, 'B'},
                                                          {WM_SYSCHAR, 0xE9}}));
}

TEST_F(MessageQueueTest, GetMessageWaitsForTheNextTimerOnTheVirtualClock) {
    const HWND w = MakeWindow();
    system.SetTimer(w, 1, 250);
    backend.EndAt(1000);
    MSG msg;
    ASSERT_TRUE(system.GetMessage(msg, HWND{}, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(backend.ClockMs(), 250);
}

TEST_F(MessageQueueTest, EveryPumpMovesTheClockSoInputArrivesDuringWorkThatNeverWaits) {
    const HWND w = MakeWindow();
    system.ShowWindow(w, SW_SHOWNORMAL);
    Drain();
    backend.SetClockMs(1000);
    backend.KeyDown(1002, 'K');
    int pumps = 0;
    MSG msg;
    while (!system.PeekMessage(msg, HWND{}, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
        ASSERT_LT(++pumps, 1000) << "the key never arrived";
    }
    // The 20th pump of 100 us brings the clock to the key, and nothing else moved it.
    EXPECT_EQ(pumps, 19);
    EXPECT_EQ(backend.ClockMicros(), 1'002'000);
    EXPECT_EQ(msg.wParam, 'K');
    EXPECT_EQ(msg.time, 1002u);
}

TEST_F(MessageQueueTest, TheScriptEndingEndsARun) {
    backend.EndAt(40);
    bool returned = false;
    const auto result = backend.Run([&] {
        MSG msg;
        system.GetMessage(msg, HWND{}, 0, 0);
        returned = true;
        return 0;
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(returned);
    EXPECT_EQ(backend.ClockMs(), 40);
}

TEST_F(MessageQueueTest, QuitTakenByAPumpEndsTheProgramWithItsCode) {
    const HWND w = MakeWindow(WS_POPUP);
    bool returned = false;
    // The headless backend ends the program by unwinding to the run that started it.
    const std::optional<int> code = backend.Run([&] {
        system.ShowWindow(w, SW_SHOWMAXIMIZED);
        system.SetCapture(w);
        system.PostQuitMessage(7);
        PumpMessages(system);
        returned = true;
        return 99;
    });
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(returned);
    EXPECT_TRUE(backend.tornDown());
    EXPECT_FALSE(backend.grabbed());
}

}  // namespace
}  // namespace terrix::platform::testing
