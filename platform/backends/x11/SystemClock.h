#pragma once
// The machine's clocks as the desktop backends read them: one steady clock that the window
// system, the grabs and the idle watch all count on, the local time of day, and the waits
// on that steady clock.

#include <cstdint>

#include "platform/system/Backend.h"

namespace terrix::platform {

// Microseconds on the steady clock, which no change of the wall clock moves.
std::int64_t MonotonicMicros();
// The local time of day, to the hundredth of a second.
TimeOfDay LocalTimeOfDay();
// Milliseconds from `nowMicros` to `untilMicros` on the steady clock as poll takes them,
// rounded up so that a wait never ends before its deadline; -1 (no end) for no deadline.
int PollTimeoutMs(std::int64_t nowMicros, std::int64_t untilMicros);

}  // namespace terrix::platform
