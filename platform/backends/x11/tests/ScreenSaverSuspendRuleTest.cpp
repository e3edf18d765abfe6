// A suspended screen saver told from what any client reads of it: the state, the idle time
// against the timeout with its margin, and a change of the timeout that starts the server's
// wait afresh.

#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/x11/ScreenSaverSuspendRule.h"

namespace terrix::platform {
namespace {

using State = ScreenSaverReading::State;
constexpr std::int64_t kMargin = ScreenSaverSuspendRule::kTimeoutMarginMs;

// A reading of a server whose last input was `idleMs` ago, as the server computes it.
ScreenSaverReading Reading(State state, std::int64_t idleMs, std::int64_t timeoutMs) {
    ScreenSaverReading r;
    r.state = state;
    r.idleMs = idleMs;
    r.timeoutMs = timeoutMs;
    if (state == State::Off && idleMs < timeoutMs) {
        r.tilOrSinceMs = timeoutMs - idleMs;
    } else if (state == State::On) {
        r.tilOrSinceMs = idleMs - timeoutMs;
    }
    return r;
}

TEST(ScreenSaverSuspendRuleTest, OnlyAnIdleTimePastTheTimeoutAndItsMarginWithTheSaverOffTells) {
    struct Case {
        const char* name;
        ScreenSaverReading reading;
        bool suspended;
    };
    const Case cases[] = {
        {"off, idle past the timeout and the margin", Reading(State::Off, 2'000 + kMargin, 2'000),
         true},
        {"off, long past", Reading(State::Off, 3'600'000, 600'000), true},
        {"off, idle past the timeout, within the margin",
         Reading(State::Off, 2'000 + kMargin - 1, 2'000), false},
        {"off, the timeout still ahead", Reading(State::Off, 1'999, 2'000), false},
        {"on: nothing holds it off", Reading(State::On, 5'000, 2'000), false},
        {"disabled: the user's own xset s off", Reading(State::Disabled, 9'000'000, 0), false},
        {"off with no timeout", Reading(State::Off, 9'000'000, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenSaverSuspendRule rule;
        EXPECT_EQ(rule.Suspended(c.reading, 1'000'000), c.suspended);
    }
}

TEST(ScreenSaverSuspendRuleTest, ANewTimeoutTellsNothingUntilItHasPassedSinceTheChange) {
    struct Step {
        std::int64_t nowMs;
        ScreenSaverReading reading;
        bool suspended;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // xdg-screensaver gives the timeout back at the end of a video, the idle time long past
        // it: the server's saver comes on a timeout later.
        {"given back while idle",
         {{10'000, Reading(State::Disabled, 9'000, 0), false},
          {10'500, Reading(State::Off, 9'500, 1'000), false},
          {11'000, Reading(State::Off, 10'000, 1'000), false},
          {11'999, Reading(State::Off, 10'999, 1'000), false},
          {12'000, Reading(State::Off, 11'000, 1'000), true}}},
        {"changed from one timeout to another",
         {{10'000, Reading(State::Off, 9'000, 2'000), true},
          {10'500, Reading(State::Off, 9'500, 1'000), false},
          {12'000, Reading(State::Off, 11'000, 1'000), true}}},
        // Read last before the latest input: the change may have come before it, as a user's
        // own xset s does, and then the idle time past the timeout tells a suspend.
        {"changed before the latest input",
         {{10'000, Reading(State::Off, 100, 600'000), false},
          {400'000, Reading(State::Off, 5'000, 2'000), true}}},
        // The first reading knows of no change.
        {"first reading", {{10'000, Reading(State::Off, 9'000, 1'000), true}}},
        {"the same timeout again",
         {{10'000, Reading(State::Off, 9'000, 1'000), true},
          {10'500, Reading(State::Off, 9'500, 1'000), true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenSaverSuspendRule rule;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.nowMs);
            EXPECT_EQ(rule.Suspended(step.reading, step.nowMs), step.suspended);
        }
    }
}

}  // namespace
}  // namespace terrix::platform
