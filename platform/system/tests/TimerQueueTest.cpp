/*
 * Tests timers at two levels. The first tests drive a bare TimerQueue and pass the time in as
 * numbers, so neither a clock nor a real window is needed. The later ones go through the window
 * system and a headless backend, whose simulated clock decides when WM_TIMER reaches a handler and
 * what the tick count and time of day read. The queue reckons in microseconds, while periods and
 * message times are in milliseconds.
 */
#include "platform/system/TimerQueue.h"

#include <gtest/gtest.h>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// No window is created for this handle; the queue tests use it just as the key their timers are
// set under.
constexpr HWND kWindow{0x100001};

// Everything a timer message carries, taken at `nowMs`.
struct Tick {
    HWND hwnd;
    WPARAM wParam = 0;
    // The whole 32-bit id, kept beside wParam because wParam carries no more than its low 16 bits.
    UINT id = 0;
    bool operator==(const Tick&) const = default;
};

// Takes ticks at one fixed moment until none is due. The loop ends because taking a tick moves
// that timer's next due time past `nowMs`; a timer that stayed due would be returned again and
// again.
std::vector<Tick> TakeAll(TimerQueue& timers, std::int64_t nowMs) {
    std::vector<Tick> ticks;
    const auto any = [](const MSG&) { return true; };
    MSG msg;
    while (timers.TakeDue(msg, any, nowMs * 1000, static_cast<DWORD>(nowMs), true)) {
        EXPECT_EQ(msg.message, WM_TIMER);
        EXPECT_EQ(msg.time, static_cast<DWORD>(nowMs));
        ticks.push_back(Tick{msg.hwnd, msg.wParam, TimerQueue::IdOf(msg)});
    }
    return ticks;
}

TEST(TimerQueue, TheLongestDueTicksFirstOnceEachAndTheNextDueIsKnown) {
    TimerQueue timers;
    EXPECT_EQ(timers.NextDue(), -1);
    EXPECT_EQ(timers.Set(kWindow, 1, 300, 0), 1u);
    EXPECT_EQ(timers.Set(kWindow, 2, 200, 0), 2u);
    // The earlier of 200 ms and 300 ms, in microseconds.
    EXPECT_EQ(timers.NextDue(), 200'000);
    EXPECT_TRUE(TakeAll(timers, 199).empty());
    // Both due by 350: the one due longest first, each once.
    EXPECT_EQ(TakeAll(timers, 350), (std::vector<Tick>{{kWindow, 2, 2}, {kWindow, 1, 1}}));
    // Timer 2 was due at 200 and ticked late at 350, yet its next due time is 200 + 200 = 400, not
    // 350 + 200. Timer 1 follows at 600.
    EXPECT_EQ(timers.NextDue(), 400'000);
    // A filter passes over the timers it does not accept.
    MSG msg;
    const auto onlyOne = [](const MSG& m) { return TimerQueue::IdOf(m) == 1; };
    // At 700 ms timer 2 has been due since 400 and timer 1 since 600, so without the filter timer
    // 2 would come first.
    EXPECT_TRUE(timers.TakeDue(msg, onlyOne, 700'000, 700, false));
    EXPECT_EQ(TimerQueue::IdOf(msg), 1u);
    EXPECT_TRUE(timers.Kill(kWindow, 1));
    // Timer 2 is still due here, but the filter refuses it and timer 1 is gone, so there is
    // nothing to take.
    EXPECT_FALSE(timers.TakeDue(msg, onlyOne, 700'000, 700, true));
    timers.KillAllOf(kWindow);
    EXPECT_EQ(timers.size(), 0u);
}

TEST(TimerQueue, IdsAboveSixteenBitsStayWholeAndApart) {
    TimerQueue timers;
    // Three ids with the same low word.
    const UINT ids[] = {0x1'1170, 0x1170, 0xFFFF'1170};
    for (UINT id : ids) {
        EXPECT_EQ(timers.Set(kWindow, id, 100, 0), id);
    }
    EXPECT_EQ(timers.size(), 3u);
    // All three fall due at 100 and come out in the order they were set, which is not the order of
    // their ids. wParam is 0x1170 for each, so the whole id alone tells them apart.
    EXPECT_EQ(TakeAll(timers, 100), (std::vector<Tick>{{kWindow, 0x1170, 0x1'1170},
                                                       {kWindow, 0x1170, 0x1170},
                                                       {kWindow, 0x1170, 0xFFFF'1170}}));
    // Must remove one timer and leave the two that share its low word.
    EXPECT_TRUE(timers.Kill(kWindow, 0x1'1170));
    EXPECT_EQ(TakeAll(timers, 200),
              (std::vector<Tick>{{kWindow, 0x1170, 0x1170}, {kWindow, 0x1170, 0xFFFF'1170}}));
}

TEST(TimerQueue, TimersWithoutAWindowGetIdsOfTheirOwnNeverZeroNorInUse) {
    TimerQueue timers;
    const UINT first = timers.Set(HWND{}, 0, 100, 0);
    // With a window, setting an id again replaces its timer. Without one, a new timer is made
    // instead, which is why both kills below find something to remove.
    const UINT second = timers.Set(HWND{}, first, 100, 0);  // the id asked for is not used
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(timers.Kill(HWND{}, first));
    EXPECT_FALSE(timers.Kill(HWND{}, first));
    EXPECT_TRUE(timers.Kill(HWND{}, second));
}

class TimerTest : public HeadlessTest {
  protected:
    // The clock times (ms) and ids of the ticks seen while running until `endMs`.
    std::vector<std::pair<std::int64_t, WPARAM>> TicksUntil(std::int64_t endMs) {
        std::vector<std::pair<std::int64_t, WPARAM>> ticks;
        handlers[WM_TIMER] = [&](HWND, WPARAM id, LPARAM) {
            ticks.emplace_back(backend.ClockMs(), id);
            return LRESULT{0};
        };
        // The end is a point on the backend's clock, not a duration, and has to be set before the
        // loop starts.
        backend.EndAt(endMs);
        RunLoop();
        return ticks;
    }
};

TEST_F(TimerTest, TimersTickEveryPeriodWithTheirIds) {
    const HWND w = MakeWindow();
    EXPECT_EQ(system.SetTimer(w, 1, 500), 1u);
    EXPECT_EQ(system.SetTimer(w, 2, 300), 2u);
    const auto ticks = TicksUntil(1100);
    // The next ticks would fall at 1200 and 1500, beyond the end at 1100.
    EXPECT_EQ(ticks, (std::vector<std::pair<std::int64_t, WPARAM>>{
                         {300, 2}, {500, 1}, {600, 2}, {900, 2}, {1000, 1}}));
}

TEST_F(TimerTest, AKilledTimerStopsAndSettingAnIdAgainRestartsIt) {
    const HWND w = MakeWindow();
    system.SetTimer(w, 1, 100);
    system.SetTimer(w, 2, 100);
    EXPECT_TRUE(system.KillTimer(w, 1));
    EXPECT_FALSE(system.KillTimer(w, 1));
    system.SetTimer(w, 2, 400);  // replaces the 100 ms timer of the same id
    const auto ticks = TicksUntil(900);
    // Counted from the second SetTimer at clock 0: 400, 800, and then 1200, which is too late.
    // Nothing is left of the 100 ms period or of timer 1.
    EXPECT_EQ(ticks, (std::vector<std::pair<std::int64_t, WPARAM>>{{400, 2}, {800, 2}}));
}

TEST_F(TimerTest, MissedTicksAreNotMadeUpFor) {
    const HWND w = MakeWindow();
    system.SetTimer(w, 1, 100);
    backend.SetClockMs(550);
    Drain();
    // The due times 100 to 500 have all passed by 550, but they collapse into a single tick.
    EXPECT_EQ(Of(WM_TIMER).size(), 1u);
    const auto ticks = TicksUntil(700);
    // The next tick comes one period after the late one, 550 + 100 = 650, not at 600 where the
    // original rhythm would put it.
    EXPECT_EQ(ticks, (std::vector<std::pair<std::int64_t, WPARAM>>{{650, 1}}));
}

TEST_F(TimerTest, SetTimerReturnsZeroPastTheLimitAndAFreedSlotIsReused) {
    const HWND w = MakeWindow();
    system.SetTimerLimit(2);
    EXPECT_EQ(system.SetTimer(w, 1, 500), 1u);
    EXPECT_EQ(system.SetTimer(w, 2, 500), 2u);
    EXPECT_EQ(system.SetTimer(w, 3, 500), 0u);
    EXPECT_EQ(system.SetTimer(w, 2, 200), 2u);  // an existing timer is not a new one
    system.KillTimer(w, 1);
    EXPECT_EQ(system.SetTimer(w, 3, 500), 3u);
}

TEST_F(TimerTest, AnIdAboveSixteenBitsReachesTheWindowWholeAndKillsItsTimer) {
    const HWND w = MakeWindow();
    const UINT big = 70'000;  // 0x11170
    const UINT small = big & 0xFFFF;
    EXPECT_EQ(system.SetTimer(w, big, 100), big);
    EXPECT_EQ(system.SetTimer(w, small, 300), small);
    std::vector<std::pair<std::int64_t, UINT>> ticks;
    handlers[WM_TIMER] = [&](HWND hwnd, WPARAM, LPARAM lParam) {
        const auto id = static_cast<UINT>(lParam);
        ticks.emplace_back(backend.ClockMs(), id);
        // The second entry is the big id's tick at 200, as the small one first ticks at 300.
        // Killing by a truncated id would stop the wrong timer and lose the ticks at 300 and 600.
        if (id == big && ticks.size() == 2) {
            EXPECT_TRUE(system.KillTimer(hwnd, id));
        }
        return LRESULT{0};
    };
    backend.EndAt(650);
    RunLoop();
    // The big id ticks twice and is killed by the id it carried; the small one goes on.
    EXPECT_EQ(ticks, (std::vector<std::pair<std::int64_t, UINT>>{
                         {100, big}, {200, big}, {300, small}, {600, small}}));
    for (const Received& r : Of(WM_TIMER)) {
        EXPECT_EQ(r.wParam, small);  // the low word, all that wParam holds
    }
}

TEST_F(TimerTest, DestroyingAWindowEndsItsTimers) {
    const HWND w = MakeWindow();
    const HWND other = MakeWindow();
    system.SetTimer(w, 1, 100);
    // The same id on another window is a separate timer, so it must outlive the one destroyed with
    // `w`.
    system.SetTimer(other, 1, 100);
    system.DestroyWindow(w);
    const auto ticks = TicksUntil(250);
    // The surviving timer ticks at 100 and 200, before the end at 250.
    EXPECT_EQ(ticks.size(), 2u);
    for (const Received& r : Of(WM_TIMER)) {
        EXPECT_EQ(r.hwnd, other);
    }
}

TEST_F(TimerTest, TheTickCountWrapsAt32BitsAndTimersKeepTicking) {
    const std::int64_t wrap = std::int64_t{1} << 32;
    backend.SetClockMs(wrap - 300);
    EXPECT_EQ(system.GetTickCount(), 0xFFFFFFFFu - 299);
    const HWND w = MakeWindow();
    system.SetTimer(w, 1, 200);
    const DWORD before = system.GetTickCount();
    const auto ticks = TicksUntil(wrap + 150);
    // The ticks fall at wrap - 100 and wrap + 100, one on each side of the wrap; the next would be
    // at wrap + 300.
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(system.GetTickCount(), 150u);
    // Elapsed time across the wrap, computed modulo 2^32 as the programs do.
    EXPECT_EQ(static_cast<DWORD>(system.GetTickCount() - before), 450u);
}

TEST_F(TimerTest, TimeOfDayFollowsTheClock) {
    backend.SetTimeOfDay(TimeOfDay{23, 59, 59, 90});
    backend.SetClockMs(250);
    const TimeOfDay t = system.GetTimeOfDay();
    EXPECT_EQ(t.hours, 0);
    EXPECT_EQ(t.minutes, 0);
    EXPECT_EQ(t.seconds, 0);
    // 90 hundredths plus 250 ms make 115: 15 stay and one second carries through 23:59:59 into
    // midnight.
    EXPECT_EQ(t.hundredths, 15);

    // Held, it reads the same however the clock moves, until it runs again.
    backend.HoldTimeOfDay(TimeOfDay{8, 30, 15, 42});
    for (const std::int64_t ms : {250, 90'000, 4'000'000}) {
        SCOPED_TRACE(ms);
        backend.SetClockMs(ms);
        const TimeOfDay held = system.GetTimeOfDay();
        // Packs the four fields into one decimal number, so 8:30:15.42 reads as 8'301'542.
        EXPECT_EQ(
            held.hours * 1'000'000 + held.minutes * 10'000 + held.seconds * 100 + held.hundredths,
            8'301'542);
    }
    backend.SetTimeOfDay(TimeOfDay{0, 0, 0, 0});
    // The time set applies to clock 0, not to the moment of the call. The clock stands at
    // 4'000'000 ms, which is 1 h 6 min 40 s, hence 6 minutes.
    EXPECT_EQ(system.GetTimeOfDay().minutes, 6);  // 4000 s after its start
}

}  // namespace
}  // namespace terrix::platform::testing
