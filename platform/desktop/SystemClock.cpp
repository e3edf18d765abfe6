/*
 * Reads the system's steady clock as microseconds and its wall clock as a local time of day.
 */
#include "platform/desktop/SystemClock.h"

#include <ctime>

namespace terrix::platform {

std::int64_t MonotonicMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

TimeOfDay LocalTimeOfDay() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // Nanoseconds are cut, not rounded, to hundredths: 999'999'999 gives 99.
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int>(ts.tv_nsec / 10'000'000)};
}

}  // namespace terrix::platform
