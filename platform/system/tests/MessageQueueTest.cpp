/*
 * Checks the message queue first by itself and then through the window system. The first group
 * posts made-up messages straight into a queue and looks at what comes out: order, filters, merged
 * mouse moves, the bound on input, and releases that follow their presses. The second group
 * scripts input on the headless backend's virtual clock, pumps it, and compares what the window
 * procedures received. There, events scripted for one moment reach the queue together, which is
 * how a flood is made. Tests that look at received messages clear that record after setting up
 * their windows and before pumping.
 */
#include "platform/system/MessageQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/classlib/MessagePump.h"
#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// Made-up handles with no window behind them; the tests of the bare queue need them just to tell
// two targets apart.
constexpr HWND kA{0x100001};
constexpr HWND kB{0x100002};

// Empties the queue and lists the wParams, which the tests use as serial numbers to show order.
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
    // Without removal the message stays where it is, so the next call finds it again.
    ASSERT_TRUE(queue.Take(msg, toB, false));
    EXPECT_EQ(msg.wParam, 2);
    ASSERT_TRUE(queue.Take(msg, toB, true));  // the same one again, now taken
    EXPECT_EQ(msg.wParam, 2);
    const auto none = [](const MSG&) { return false; };
    EXPECT_FALSE(queue.Take(msg, none, true));
    EXPECT_EQ(queue.size(), 3u);
    // Goes ahead of everything waiting. With 2 taken, the queue holds 1, 3, 4 and comes out as 9,
    // 1, 3, 4.
    queue.PostFirst(MSG{kA, WM_CHAR, 9, 0, 0});
    EXPECT_EQ(TakeAll(queue), (std::vector<WPARAM>{9, 1, 3, 4}));
}

TEST(MessageQueue, AGoingWindowsMessagesAreForgotten) {
    MessageQueue queue;
    queue.Post(MSG{kA, WM_USER, 1, 0, 0});
    queue.Post(MSG{kB, WM_USER, 2, 0, 0});
    queue.Post(MSG{kA, WM_USER, 3, 0, 0});
    // A message addressed to no window has to outlive the removal of any window's messages.
    queue.Post(MSG{HWND{}, WM_USER, 4, 0, 0});
    queue.RemoveFor(kA);
    EXPECT_EQ(TakeAll(queue), (std::vector<WPARAM>{2, 4}));
}

TEST(MessageQueue, AQuitIsTakenOnceWithTheLastCodeAskedFor) {
    MessageQueue queue;
    const auto any = [](const MSG&) { return true; };
    MSG msg;
    // With no quit asked for there is nothing to take, whatever the filter accepts.
    EXPECT_FALSE(queue.TakeQuit(msg, any, 5, true));
    queue.PostQuit(3);
    // A second request replaces the code of the first and does not queue another quit.
    queue.PostQuit(4);
    EXPECT_TRUE(queue.quitPending());
    const auto keysOnly = [](const MSG& m) { return m.message == WM_KEYDOWN; };
    // A filter that refuses WM_QUIT leaves it pending for a later call.
    EXPECT_FALSE(queue.TakeQuit(msg, keysOnly, 5, true));
    // The number is the time to stamp on the message. The look with 5 leaves the quit pending, so
    // the message finally taken carries the 6 of the second call.
    ASSERT_TRUE(queue.TakeQuit(msg, any, 5, false));
    ASSERT_TRUE(queue.TakeQuit(msg, any, 6, true));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 4);
    EXPECT_EQ(msg.time, 6u);
    EXPECT_FALSE(msg.hwnd);
    EXPECT_FALSE(queue.quitPending());
    EXPECT_FALSE(queue.TakeQuit(msg, any, 7, true));
}

// A mouse move to `x`, `y` in the client area, with the buttons `held`.
MSG Move(HWND hwnd, int x, int y, WPARAM held = 0) {
    // The time stays 0; the flood test, which checks order by time, sets it afterwards.
    return MSG{hwnd, WM_MOUSEMOVE, held, InputTranslator::PackPoint(x, y), 0};
}

// Key messages go to kA in these tests, so the cases need to name no window.
MSG Key(UINT message, WPARAM virtualKey) {
    return MSG{kA, message, virtualKey, 0, 0};
}

// What came out of the queue, as message, window and place.
struct Out {
    UINT message;
    HWND hwnd;
    // The buttons in wParam and the time are not compared. A move wrongly merged still shows,
    // because the list gets shorter or a place is missing.
    LPARAM lParam;
    bool operator==(const Out&) const = default;
};

std::vector<Out> TakeEvery(MessageQueue& queue) {
    std::vector<Out> taken;
    const auto any = [](const MSG&) { return true; };
    MSG msg;
    while (queue.Take(msg, any, true)) {
        taken.push_back(Out{msg.message, msg.hwnd, msg.lParam});
    }
    return taken;
}

Out OutOf(const MSG& m) {
    return Out{m.message, m.hwnd, m.lParam};
}

// A new move may take the place of the newest queued one if window and buttons are the same and no
// other input lies between. The run's first move stays, so that a window still sees the pointer
// change place. The cases below also fix where merging must not happen: on a return to the earlier
// place, and next to a move to (0, 0).
TEST(MessageQueue, MovesMergeOnlyWhereNoWindowCanTellTheDifference) {
    const MSG a = Move(kA, 10, 10);
    const MSG b = Move(kA, 20, 10);
    const MSG c = Move(kA, 30, 10);
    const MSG d = Move(kA, 40, 10);
    const MSG origin = Move(kA, 0, 0);
    const MSG toB = Move(kB, 20, 10);
    const MSG dragged = Move(kA, 30, 10, MK_LBUTTON);
    const MSG key = Key(WM_KEYDOWN, 'K');
    const MSG posted{kA, WM_USER, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<MSG> input;  // `posted` goes through Post, the rest through PostInput
        std::vector<MSG> out;
        // How many moves vanish, which is the length of the input less that of the output.
        std::uint64_t merged;
    };
    // In the run a, b, c, d the move to a stays, c replaces b and d replaces c: two merged, a and
    // d left. In the last case a posted message sits between a and b, yet c still replaces b, so
    // one is merged and the posted message keeps its place.
    const std::vector<Case> cases = {
        {"the same place again adds nothing", {a, a, a}, {a}, 2},
        // Each later move takes the place of the one before: the pointer never comes back.
        {"a run keeps its first and its newest place", {a, b, c, d}, {a, d}, 2},
        {"coming back to the place before keeps the change", {a, b, a}, {a, b, a}, 0},
        {"to and fro between two places", {a, b, a, b}, {a, b, a, b}, 0},
        {"moves to another window keep their order", {a, toB, c}, {a, toB, c}, 0},
        {"a key in between is never overtaken", {a, key, b, c, d}, {a, key, b, d}, 1},
        {"another button held starts another run", {a, b, dragged}, {a, b, dragged}, 0},
        {"(0, 0) is no place to some windows", {a, origin, b, c}, {a, origin, b, c}, 0},
        {"a run from (0, 0)", {origin, a, b}, {origin, a, b}, 0},
        {"what the program posts does not end a run", {a, posted, b, c}, {a, posted, c}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        MessageQueue queue;
        for (const MSG& m : test.input) {
            if (m.message == WM_USER) {
                queue.Post(m);
            } else {
                // A move that was merged counts as accepted too; false would mean that it was
                // dropped.
                EXPECT_TRUE(queue.PostInput(m));
            }
        }
        std::vector<Out> expected;
        for (const MSG& m : test.out) {
            expected.push_back(OutOf(m));
        }
        EXPECT_EQ(queue.figures().coalescedMoves, test.merged);
        EXPECT_EQ(queue.figures().droppedInput, 0u);
        EXPECT_EQ(TakeEvery(queue), expected);
    }
}

TEST(MessageQueue, BeyondItsCapacityInputIsDroppedButPostedMessagesAreNot) {
    // The bound applies to input alone. Messages the program posts for itself are never refused
    // for lack of room, since it may depend on their arrival.
    MessageQueue queue;
    // Moves to two windows in turn never merge.
    const std::size_t flood = MessageQueue::kInputCapacity + 40;
    // The x coordinate is the serial number of the move, which lets the oldest be recognised
    // further down.
    for (std::size_t i = 0; i < flood; ++i) {
        queue.PostInput(Move(i % 2 == 0 ? kA : kB, static_cast<int>(i), 1));
    }
    EXPECT_EQ(queue.inputCount(), MessageQueue::kInputCapacity);
    // The first moves fill the queue and the 40 after them are refused: it is the newest input
    // that gets lost, not what already waits.
    EXPECT_EQ(queue.figures().droppedInput, flood - MessageQueue::kInputCapacity);
    for (WPARAM i = 0; i < 5; ++i) {
        queue.Post(MSG{kA, WM_USER, i, 0, 0});
    }
    EXPECT_EQ(queue.size(), MessageQueue::kInputCapacity + 5);
    EXPECT_EQ(queue.figures().mostQueued, MessageQueue::kInputCapacity + 5);
    // A move can still merge into the last one, and a message taken makes room for one more.
    EXPECT_TRUE(queue.PostInput(Move(kB, static_cast<int>(MessageQueue::kInputCapacity) - 1, 1)));
    // A key cannot merge into anything, so in a full queue it is dropped.
    EXPECT_FALSE(queue.PostInput(Key(WM_KEYDOWN, 'K')));
    MSG msg;
    ASSERT_TRUE(queue.Take(
        msg, [](const MSG&) { return true; }, true));
    EXPECT_EQ(msg.lParam, InputTranslator::PackPoint(0, 1));  // the oldest
    EXPECT_TRUE(queue.PostInput(Key(WM_KEYDOWN, 'K')));
    EXPECT_FALSE(queue.PostInput(Key(WM_KEYDOWN, 'L')));
    // A going window's input leaves room behind.
    queue.RemoveFor(kB);
    // Half of the moves were for kA. One of those was taken and the K was added, also for kA, so
    // exactly half the capacity is left. The five posted messages are not input and do not count.
    EXPECT_EQ(queue.inputCount(), MessageQueue::kInputCapacity / 2);
    EXPECT_TRUE(queue.PostInput(Key(WM_KEYDOWN, 'L')));
}

// A release is let in beyond the capacity when its press was queued, because otherwise a window
// would believe the key or button still down. A release whose press was dropped is dropped as
// well, so that no window sees half a press.
TEST(MessageQueue, AWindowThatWasGivenAPressIsGivenItsRelease) {
    MessageQueue queue;
    ASSERT_TRUE(queue.PostInput(Key(WM_KEYDOWN, 'A')));
    ASSERT_TRUE(queue.PostInput(MSG{kA, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0}));
    // Runs until the count is reached and not for a fixed number of moves, as the two presses
    // already take up room.
    for (int i = 0; queue.inputCount() < MessageQueue::kInputCapacity; ++i) {
        queue.PostInput(Move(i % 2 == 0 ? kA : kB, i, 2));
    }
    struct Case {
        MSG msg;
        bool queued;
    };
    // The order matters: the second release of A is refused just because the first has settled the
    // debt. The button's release is matched by button and not by window, so it gets in although it
    // goes to kB.
    const Case cases[] = {
        {Key(WM_KEYDOWN, 'B'), false},           // no room
        {Key(WM_KEYUP, 'B'), false},             // its press never got in
        {Key(WM_KEYUP, 'A'), true},              // owed
        {Key(WM_KEYUP, 'A'), false},             // paid already
        {MSG{kB, WM_LBUTTONUP, 0, 0, 0}, true},  // to another window, but still owed
        {MSG{kA, WM_RBUTTONUP, 0, 0, 0}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.msg.message);
        SCOPED_TRACE(test.msg.wParam);
        EXPECT_EQ(queue.PostInput(test.msg), test.queued);
    }
    // The two extra are the releases of A and of the left button, the presses that were queued
    // before the queue was full.
    EXPECT_EQ(queue.inputCount(), MessageQueue::kInputCapacity + 2);
    EXPECT_LE(queue.figures().mostInput, MessageQueue::kMostQueuedInput);
}

// A flood of random input against a program that takes a few messages now and then: the
// queue never holds more than its bound, what comes out keeps the order it went in, and every
// press that comes out is followed by its release.
TEST(MessageQueue, AFloodStaysBoundedInOrderAndInWholePresses) {
    // The fixed seed makes a run repeatable with the same standard library; how the distribution
    // maps the numbers may differ between libraries.
    std::mt19937 random(1234);
    const auto uniform = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    MessageQueue queue;
    // Indexed by virtual key code, with 256 for the left button. In takeSome an index of 259, one
    // past the end, marks a message that is no press or release.
    std::vector<bool> down(259, false);      // what the flood holds down
    std::vector<bool> seenDown(259, false);  // what the windows were given as held
    DWORD time = 0;
    DWORD lastTaken = 0;
    int badPairs = 0;
    int outOfOrder = 0;
    const auto takeSome = [&](int count) {
        MSG msg;
        for (int i = 0; i < count && queue.Take(
                                         msg, [](const MSG&) { return true; }, true);
             ++i) {
            // Every event gets a later time than the one before it, so a smaller time coming out
            // means that something was overtaken.
            outOfOrder += msg.time < lastTaken ? 1 : 0;
            lastTaken = msg.time;
            bool press = false;
            std::size_t key = 259;
            if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
                press = msg.message == WM_KEYDOWN;
                key = msg.wParam;
            } else if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP) {
                press = msg.message == WM_LBUTTONDOWN;
                key = 256;
            }
            if (key < 259) {
                // A second press before a release means the release was lost.
                badPairs += press && seenDown[key] ? 1 : 0;
                seenDown[key] = press;
            }
        }
    };
    for (int i = 0; i < 200'000; ++i) {
        ++time;
        // Six in ten events are moves, three are keys and one is the left button.
        const int kind = uniform(0, 9);
        MSG msg;
        if (kind < 6) {
            // Just sixteen places and two windows, so repeats, returns to an earlier place, moves
            // to (0, 0) and changes of window all come up often.
            msg = Move(uniform(0, 3) == 0 ? kB : kA, uniform(0, 3), uniform(0, 3));
        } else if (kind < 9) {
            const auto key = static_cast<WPARAM>(uniform('A', 'E'));
            msg = Key(down[key] ? WM_KEYUP : WM_KEYDOWN, key);
            // Flips whether or not the queue accepted the message, as a real keyboard would. After
            // a dropped press the flood therefore sends a release that the queue has to refuse.
            down[key] = !down[key];
        } else {
            msg = MSG{kA, down[256] ? WM_LBUTTONUP : WM_LBUTTONDOWN, 0, 0, 0};
            down[256] = !down[256];
        }
        msg.time = time;
        queue.PostInput(msg);
        // Checked after every event and fatal, so the run stops at the first one that breaks the
        // bound.
        ASSERT_LE(queue.inputCount(), MessageQueue::kMostQueuedInput);
        // The program takes messages about once in a hundred events, up to 400 at a time, so the
        // queue is at times overfull and at times drained.
        if (uniform(0, 99) == 0) {
            takeSome(uniform(0, 400));
        }
    }
    // The flood lets everything go, and the program takes what is left.
    for (std::size_t key = 0; key < down.size(); ++key) {
        if (down[key]) {
            // The time goes on rising here too, or the check of the order would no longer hold for
            // these releases.
            queue.PostInput(key == 256 ? MSG{kA, WM_LBUTTONUP, 0, 0, ++time}
                                       : MSG{kA, WM_KEYUP, static_cast<WPARAM>(key), 0, ++time});
        }
    }
    // Far more than the queue can hold; the loop ends when Take finds nothing.
    takeSome(1'000'000);
    const MessageQueue::Figures& f = queue.figures();
    // These lower limits show that the flood really overflowed the queue and merged moves. Without
    // them the checks of order and pairs could pass on a queue that was never full.
    EXPECT_GT(f.droppedInput, 0u);
    EXPECT_GT(f.coalescedMoves, 0u);
    EXPECT_GE(f.mostInput, MessageQueue::kInputCapacity);
    EXPECT_LE(f.mostInput, MessageQueue::kMostQueuedInput);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(badPairs, 0);
    // A key still marked here would be one whose press was delivered and whose release never came.
    EXPECT_EQ(std::count(seenDown.begin(), seenDown.end(), true), 0);
}

// A suite of its own, since GoogleTest does not allow TEST and TEST_F under one suite name.
class MessageQueueTest : public HeadlessTest {};

TEST_F(MessageQueueTest, PostedMessagesComeFirstInOrderThenPaintThenTimers) {
    const HWND a = MakeWindow();
    const HWND b = MakeWindow();
    system.ShowWindow(a, SW_SHOWNORMAL);
    // Clears away what creating and showing the windows caused, so the list below holds just the
    // messages under test.
    Drain();
    received.clear();
    system.SetTimer(a, 7, 10);
    // Puts the clock past the 10 ms timer, so it is already due before anything is posted. Timer
    // and paint are asked for first and must still come last.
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

// The journal-record hook of the next test counts here: hook procedures are plain functions.
int* gHookCalls = nullptr;

LRESULT CountingHook(int, WPARAM, LPARAM) {
    ++*gHookCalls;
    return 0;
}

TEST_F(MessageQueueTest, AFloodBetweenTwoPumpsIsCutToTheBoundButTheHooksSeeAllOfIt) {
    const HWND w = MakeWindow();
    system.ShowWindow(w, SW_SHOWNORMAL);
    int hookCalls = 0;
    // Points at a local of the test, so the hook has to be removed and the pointer cleared before
    // the test returns.
    gHookCalls = &hookCalls;
    system.SetWindowsHook(WH_JOURNALRECORD, CountingHook);
    // Everything at one moment on the clock: the queue takes it in before any is dispatched.
    constexpr int kPresses = 600;
    for (int i = 0; i < kPresses; ++i) {
        backend.KeyDown(10, static_cast<WPARAM>('A' + i % 26));
        backend.KeyUp(10, static_cast<WPARAM>('A' + i % 26));
    }
    backend.EndAt(100);
    received.clear();
    RunLoop();
    system.UnhookWindowsHook(WH_JOURNALRECORD, CountingHook);
    gHookCalls = nullptr;
    const std::size_t downs = Of(WM_KEYDOWN).size();
    const std::size_t ups = Of(WM_KEYUP).size();
    // The hook runs for each of the 1200 events, including those the queue then drops.
    EXPECT_EQ(hookCalls, 2 * kPresses);
    EXPECT_EQ(downs, ups);
    EXPECT_GE(downs + ups, MessageQueue::kInputCapacity);
    EXPECT_LE(downs + ups, MessageQueue::kMostQueuedInput);
    // Nothing is lost uncounted: key messages delivered and input dropped add up to the 1200 sent.
    EXPECT_EQ(system.QueueFigures().droppedInput, 2 * kPresses - downs - ups);
    EXPECT_LE(system.QueueFigures().mostInput, MessageQueue::kMostQueuedInput);
}

TEST_F(MessageQueueTest, APressThatWasDroppedIsNoFirstHalfOfADoubleClick) {
    WNDCLASS wc;
    wc.lpszClassName = "Clicky";
    wc.lpfnWndProc = received.Recording(
        [this](HWND h, UINT m, WPARAM w, LPARAM l) { return system.DefWindowProc(h, m, w, l); });
    // A class without this style would get no double click messages at all, and the test would
    // prove nothing.
    wc.style = CS_DBLCLKS;
    ASSERT_TRUE(system.RegisterClass(wc));
    const HWND other = MakeWindow();
    const HWND clicky = system.CreateWindow("Clicky", "", WS_POPUP, 200, 0, 100, 100, HWND{});
    system.ShowWindow(other, SW_SHOWNORMAL);
    system.ShowWindow(clicky, SW_SHOWNORMAL);
    // Moves to the two windows in turn fill the queue, and the press after them is dropped.
    for (std::size_t i = 0; i < MessageQueue::kInputCapacity + 10; ++i) {
        // The second window covers x from 200 to 300, so 250 falls in it and 50 does not.
        backend.MouseMove(10, i % 2 == 0 ? 50 : 250, 40);
    }
    backend.ButtonDown(10, MouseButton::Left, 220, 30);
    backend.ButtonUp(10, MouseButton::Left, 220, 30);
    // The same button at the same point 90 ms later. If the dropped press were remembered, this
    // one would arrive as WM_LBUTTONDBLCLK and not as a plain press.
    backend.Click(100, MouseButton::Left, 220, 30);
    backend.EndAt(300);
    received.clear();
    RunLoop();
    // Makes sure the queue did overflow, as the rest of the test relies on it.
    EXPECT_GT(system.QueueFigures().droppedInput, 0u);
    EXPECT_EQ(received.Of(WM_LBUTTONDOWN, clicky).size(), 1u);
    EXPECT_TRUE(received.Of(WM_LBUTTONDBLCLK, clicky).empty());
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
    // The look before did not leave a copy behind: one removal empties the queue.
    EXPECT_FALSE(system.PeekMessage(msg, HWND{}, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, SendMessageCallsTheProcedureAtOnce) {
    const HWND w = MakeWindow();
    handlers[WM_USER] = [](HWND, WPARAM wParam, LPARAM) { return LRESULT{wParam * 2}; };
    EXPECT_EQ(system.SendMessage(w, WM_USER, 21, 0), 42);
    // A sent message goes straight to the procedure and never passes through the queue.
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
            // The 2 is already waiting when 3 is posted, so the nested pump handles 2, then 3, and
            // returns. That puts the -1 last and leaves the outer pump nothing to do.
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
    // Asked for before the message is posted, yet the quit has to wait until the queue has no
    // posted message left.
    system.PostQuitMessage(3);
    system.PostMessage(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(system.GetMessage(msg, HWND{}, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    // False is how a message loop learns that it should end; the message is filled in all the
    // same, with the exit code in wParam.
    EXPECT_FALSE(system.GetMessage(msg, HWND{}, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
}

TEST_F(MessageQueueTest, TranslateMessagePutsTheCharacterRightAfterItsKey) {
    const HWND w = MakeWindow();
    system.ShowWindow(w, SW_SHOWNORMAL);
    backend.KeyDown(5, 'A', 'a');
    // At the same moment as the A and without a character. The WM_CHAR for A has to go in front of
    // this key, which may be waiting already, and the key itself brings no WM_CHAR.
    backend.KeyDown(5, VK_SHIFT);
    // With Alt held, the key and its character arrive as the WM_SYS variants.
    backend.KeyDown(6, 'B', 0xE9, {.alt = true});
    backend.EndAt(100);
    received.clear();
    RunLoop();
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const Received& r : received) {
        // This range spans the key and character messages, both plain and system ones; the script
        // has no releases, so none are expected.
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
    // Later than the timer, so the script does not end before the timer is due.
    backend.EndAt(1000);
    MSG msg;
    ASSERT_TRUE(system.GetMessage(msg, HWND{}, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    // The wait moves the clock straight to the due time, and no real time has to pass.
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
        // Bounds the loop, which would otherwise spin for ever if a pump left the clock alone.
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
    // No message is ever due, so GetMessage waits until the script ends at 40 ms. The run is then
    // unwound from inside that call, which leaves the flag false and the result without an exit
    // code.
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
        // Taken so that there is a grab to give up; the last check needs the ending to release it.
        system.SetCapture(w);
        system.PostQuitMessage(7);
        PumpMessages(system);
        returned = true;
        return 99;
    });
    // The code comes from the quit message; the 99 would show that the program had run on past the
    // pump.
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(returned);
    EXPECT_TRUE(backend.tornDown());
    EXPECT_FALSE(backend.grabbed());
}

}  // namespace
}  // namespace terrix::platform::testing
