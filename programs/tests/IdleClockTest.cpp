// The idle wait against the clocks: the 32-bit tick count wrapping (after 49.7 days) during an
// idle wait and during blanking, and the time of day jumping (a resume after a suspend, a
// changed time zone, midnight). The wait counts on the tick count alone, so none of these
// blanks at once or never: the screen blanks at the first tick after the delay has passed.
//
// A suspended machine's tick count does not move (it runs on the monotonic clock), so a
// suspend only moves the time of day: the delay is counted in time the machine was awake.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/Sanitized.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ScratchSegment.h"
#include "programs/terrix1/Terrix1.h"
#include "programs/terrix2/Terrix2.h"
#include "programs/terrix3/Terrix3.h"
#include "programs/terrix4/Terrix4.h"
#include "programs/tests/ProgramFolder.h"
#include "shell/BlankWnd.h"
#include "shell/RunProgram.h"

namespace terrix::programs {
namespace {

using namespace platform;

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kWrapMs = std::int64_t{1} << 32;  // the tick count is 0 again
constexpr std::int64_t kTickMs = shell::BlankWnd::kTimerPeriodMs;

// A program on a small headless screen whose clock starts at `startMs`; times in the script
// and the results are counted from that start.
class IdleClock {
  public:
    explicit IdleClock(std::int64_t startMs) : startMs_(startMs) {
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment_.name().c_str(), 1);
        system_.SetFontSource(&fonts_);
        CopyPatternFiles(folder_.path());
        backend_.SetClockMs(startMs);
    }
    ~IdleClock() { system_.SetFontSource(nullptr); }
    IdleClock(const IdleClock&) = delete;
    IdleClock& operator=(const IdleClock&) = delete;

    HeadlessBackend& backend() { return backend_; }
    WindowSystem& system() { return system_; }
    std::int64_t At(std::int64_t ms) const { return startMs_ + ms; }

    void Key(std::int64_t ms) { backend_.KeyPress(At(ms), 'A', 'a'); }
    void Step(std::int64_t ms, std::function<void()> action) {
        backend_.At(At(ms), std::move(action));
    }

    // Runs the program with this delay until `untilMs`; its blankings' starts and ends.
    void Run(const shell::ProgramDescriptor& program, std::int16_t delay, std::int64_t untilMs) {
        ASSERT_TRUE(WriteDefaultsWithDelay(system_, program, folder_.path(), delay));
        backend_.Request(At(untilMs), SystemRequest{RequestKind::EndSession, HWND{}});
        backend_.EndAt(At(untilMs) + 1'000);
        shell::ProgramEvents events;
        events.blankingStarted = [this] { starts.push_back(backend_.ClockMs() - startMs_); };
        events.blankingEnded = [this] { ends.push_back(backend_.ClockMs() - startMs_); };
        const shell::ProgramPlaces places{folder_.path(), folder_.path()};
        exitCode =
            backend_.Run([&] { return shell::RunProgram(program, system_, places, events); });
    }

    bool Blanking() const {
        return system_.IsWindowVisible(system_.FindWindow(shell::BlankWnd::kClassName));
    }

    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;
    std::optional<int> exitCode;

  private:
    std::int64_t startMs_;
    platform::testing::ScratchSegment segment_{"idle-clock"};
    platform::testing::ScratchFolder folder_{"idle-clock"};
    HeadlessBackend backend_{64, 16};
    WindowSystem system_{backend_};
    TtfFontSource fonts_;
};

// The first blanking starts at the first tick after `idleSince` + the delay, not before.
void ExpectBlankingAfter(std::int64_t startedMs, std::int64_t idleSinceMs, std::int64_t delayMs) {
    EXPECT_GT(startedMs, idleSinceMs + delayMs);
    EXPECT_LE(startedMs, idleSinceMs + delayMs + kTickMs + 100);
}

TEST(IdleClockTest, TheTickCountWrappingDuringTheIdleWaitNeitherBlanksAtOnceNorNever) {
    struct Case {
        const char* name;
        std::int64_t startMs;      // where the clock starts
        std::int16_t delay;        // minutes
        std::int64_t lastInputMs;  // after the start; 0 for none (idle since the start)
    };
    const Case cases[] = {
        {"no wrap", 10'000, 1, 0},
        {"the wrap half way through the wait", kWrapMs - 30'000, 1, 0},
        {"the wrap as the delay passes", kWrapMs - kMinute, 1, 0},
        {"the wrap a tick before the delay passes", kWrapMs - kMinute + kTickMs, 1, 0},
        {"the wrap between the last input and the tick", kWrapMs - 100'000, 2, 90'000},
        {"the last input a millisecond before the wrap", kWrapMs - 5'000, 1, 4'999},
        {"the last input as the count is 0", kWrapMs - 5'000, 1, 5'000},
        {"a second wrap, after 99 days", 2 * kWrapMs - 3 * kMinute, 5, 0},
        {"the longest delay, across the wrap", kWrapMs - 16'000 * kMinute,
         std::numeric_limits<std::int16_t>::max(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The longest delay is four million ticks: half a minute under the sanitizers, which
        // add nothing to this arithmetic. The plain build runs it.
        if (platform::testing::kSanitized && c.delay == std::numeric_limits<std::int16_t>::max()) {
            continue;
        }
        const std::int64_t delayMs = c.delay * kMinute;
        IdleClock clock(c.startMs);
        if (c.lastInputMs > 0) {
            clock.Key(c.lastInputMs);
        }
        clock.Run(Terrix1(), c.delay, c.lastInputMs + delayMs + 5'000);
        EXPECT_EQ(clock.exitCode, 0);
        ASSERT_EQ(clock.starts.size(), 1u);
        ExpectBlankingAfter(clock.starts[0], c.lastInputMs, delayMs);
    }
}

TEST(IdleClockTest, TheTickCountWrappingDuringBlankingNeitherEndsItNorHoldsTheNextBack) {
    struct Case {
        const char* name;
        const shell::ProgramDescriptor& program;
        std::int16_t delay;
        std::int64_t wrapMs;  // after the start, while the screen is blanked
    };
    // Blanking starts at the first tick after the delay; the count wraps 2 s later, a key
    // ends the blanking 5 s after the wrap, and the next one waits for the delay again.
    const Case cases[] = {
        {"profiles, a delay of 1", Terrix1(), 1, kMinute + 2'000},
        {"a ramp, a delay of 0", Terrix2(), 0, 2'500},
        {"a growing field, a delay of 1", Terrix3(), 1, kMinute + 2'000},
        {"a wave field, a delay of 2", Terrix4(), 2, 2 * kMinute + 2'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t delayMs = c.delay * kMinute;
        IdleClock clock(kWrapMs - c.wrapMs);
        const std::int64_t keyMs = c.wrapMs + 5'000;
        int presentsBefore = 0;
        int presentsAfter = 0;
        bool blankingAcross = false;
        clock.Step(c.wrapMs - 500, [&] {
            EXPECT_LT(clock.system().GetTickCount(), 0xFFFF'FFFFu);
            EXPECT_GT(clock.system().GetTickCount(), 0xFFFF'0000u);
            presentsBefore = clock.backend().presentCount();
        });
        clock.Step(c.wrapMs + 4'500, [&] {
            EXPECT_LT(clock.system().GetTickCount(), 5'000u);
            presentsAfter = clock.backend().presentCount();
            blankingAcross = clock.Blanking();
        });
        clock.Key(keyMs);
        clock.Run(c.program, c.delay, keyMs + delayMs + 3'000);
        EXPECT_EQ(clock.exitCode, 0);
        ASSERT_EQ(clock.starts.size(), 2u);
        ExpectBlankingAfter(clock.starts[0], 0, delayMs);
        // Drawing went on across the wrap, and only the key ended it.
        EXPECT_TRUE(blankingAcross);
        EXPECT_GT(presentsAfter, presentsBefore + 100);
        ASSERT_GE(clock.ends.size(), 1u);
        EXPECT_GE(clock.ends[0], keyMs);
        EXPECT_LT(clock.ends[0], keyMs + 100);
        ExpectBlankingAfter(clock.starts[1], keyMs, delayMs);
    }
}

TEST(IdleClockTest, TheTimeOfDayJumpingNeitherBlanksAtOnceNorNever) {
    struct Case {
        const char* name;
        TimeOfDay from;  // the time of day at the start
        TimeOfDay to;    // what it reads from the jump on
    };
    // A resume after a night's suspend moves the time of day only: the tick count did not
    // count the suspended hours.
    const Case cases[] = {
        {"eight hours on: a resume", {23, 0, 0, 0}, {7, 0, 0, 0}},
        {"an hour back: a time zone to the west", {12, 0, 0, 0}, {11, 0, 0, 0}},
        {"nine hours on: a time zone to the east", {12, 0, 0, 0}, {21, 0, 0, 0}},
        {"past midnight", {23, 59, 59, 90}, {0, 0, 0, 10}},
        {"the clock set back a day and a minute", {0, 0, 30, 0}, {23, 59, 30, 0}},
    };
    constexpr std::int16_t kDelay = 2;
    constexpr std::int64_t kDelayMs = kDelay * kMinute;
    // Jumps during the idle wait and during blanking; the key ends blanking.
    constexpr std::int64_t kIdleJumpMs = kMinute;
    constexpr std::int64_t kBlankJumpMs = kDelayMs + 20'000;
    constexpr std::int64_t kKeyMs = kDelayMs + 30'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdleClock clock(1'000'000);
        clock.backend().SetTimeOfDay(c.from);
        std::vector<int> hoursRead;
        std::vector<int> minutesRead;
        bool blankingAfterJump = false;
        const auto jump = [&] {
            clock.backend().JumpTimeOfDay(c.to);
            const TimeOfDay read = clock.system().GetTimeOfDay();
            hoursRead.push_back(read.hours);
            minutesRead.push_back(read.minutes);
        };
        clock.Step(kIdleJumpMs, jump);
        clock.Step(kBlankJumpMs, jump);
        clock.Step(kBlankJumpMs + 5'000, [&] { blankingAfterJump = clock.Blanking(); });
        clock.Key(kKeyMs);
        clock.Run(Terrix2(), kDelay, kKeyMs + kDelayMs + 3'000);
        EXPECT_EQ(clock.exitCode, 0);
        EXPECT_EQ(hoursRead, (std::vector<int>{c.to.hours, c.to.hours}));
        EXPECT_EQ(minutesRead, (std::vector<int>{c.to.minutes, c.to.minutes}));
        ASSERT_EQ(clock.starts.size(), 2u);
        ExpectBlankingAfter(clock.starts[0], 0, kDelayMs);
        EXPECT_TRUE(blankingAfterJump);
        ASSERT_GE(clock.ends.size(), 1u);
        EXPECT_GE(clock.ends[0], kKeyMs);
        ExpectBlankingAfter(clock.starts[1], kKeyMs, kDelayMs);
    }
}

}  // namespace
}  // namespace terrix::programs
