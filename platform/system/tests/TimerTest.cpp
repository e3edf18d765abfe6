/*
 * Tests window timers, the tick count and the time of day against the headless backend's simulated
 * clock, so the expected times are exact. Tests set timers through the window system, then
 * TicksUntil installs a WM_TIMER handler, sets the end time and runs the message loop, returning
 * what ticked and when.
 */
#include <gtest/gtest.h>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

class TimerTest : public HeadlessTest {
  protected:
    // The clock times (ms) and ids of the ticks seen while running until `endMs`.
    std::vector<std::pair<std::int64_t, WPARAM>> TicksUntil(std::int64_t endMs) {
        std::vector<std::pair<std::int64_t, WPARAM>> ticks;
        handlers[WM_TIMER] = [&](HWND, WPARAM id, LPARAM) {
            ticks.emplace_back(backend.ClockMs(), id);
            return LRESULT{0};
        };
        // An absolute clock time, set before the loop runs; a test that has moved the clock passes
        // an end beyond its new position.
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
    // Multiples of 300 and 500 up to 1100, merged in time order.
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
    // The new period counts from the second SetTimer at clock 0; the next tick, at 1200, lies past
    // the end.
    EXPECT_EQ(ticks, (std::vector<std::pair<std::int64_t, WPARAM>>{{400, 2}, {800, 2}}));
}

TEST_F(TimerTest, MissedTicksAreNotMadeUpFor) {
    const HWND w = MakeWindow();
    system.SetTimer(w, 1, 100);
    backend.SetClockMs(550);
    Drain();
    EXPECT_EQ(Of(WM_TIMER).size(), 1u);
    const auto ticks = TicksUntil(700);
    // After the one late tick at 550 a full period passes, giving 650 rather than 600; 750 is past
    // the end.
    EXPECT_EQ(ticks, (std::vector<std::pair<std::int64_t, WPARAM>>{{650, 1}}));
}

TEST_F(TimerTest, SetTimerReturnsZeroPastTheLimitAndAFreedSlotIsReused) {
    const HWND w = MakeWindow();
    system.SetTimerLimit(2);
    EXPECT_EQ(system.SetTimer(w, 1, 500), 1u);
    EXPECT_EQ(system.SetTimer(w, 2, 500), 2u);
    // Two timers fill the limit, so a third id is refused with 0, while setting id 2 again below
    // replaces a timer and adds none.
    EXPECT_EQ(system.SetTimer(w, 3, 500), 0u);
    EXPECT_EQ(system.SetTimer(w, 2, 200), 2u);  // an existing timer is not a new one
    system.KillTimer(w, 1);
    EXPECT_EQ(system.SetTimer(w, 3, 500), 3u);
}

TEST_F(TimerTest, DestroyingAWindowEndsItsTimers) {
    const HWND w = MakeWindow();
    const HWND other = MakeWindow();
    system.SetTimer(w, 1, 100);
    system.SetTimer(other, 1, 100);
    system.DestroyWindow(w);
    const auto ticks = TicksUntil(250);
    // Ticks at 100 and 200, from the other window's timer of the same id.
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
    // The timer ticks 100 ms before the wrap and 100 ms after it.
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
    // 90 + 25 = 115 hundredths, so 15 remain and the carry rolls 23:59:59 over to midnight.
    EXPECT_EQ(t.hundredths, 15);
}

}  // namespace
}  // namespace terrix::platform::testing
