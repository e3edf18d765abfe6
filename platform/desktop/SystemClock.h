#pragma once
// The machine's clocks as the desktop backends read them: one steady clock that the window
// system, the grabs and the idle watch all count on, and the local time of day.

#include <cstdint>

#include "platform/system/Backend.h"

namespace terrix::platform {

// Microseconds on the steady clock, which no change of the wall clock moves.
std::int64_t MonotonicMicros();
// The local time of day, to the hundredth of a second.
TimeOfDay LocalTimeOfDay();

}  // namespace terrix::platform
