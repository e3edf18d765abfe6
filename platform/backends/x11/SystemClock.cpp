/*
 * Reads the system clocks and turns deadlines on the steady one into waits for poll.
 */
#include "platform/backends/x11/SystemClock.h"

#include <algorithm>
#include <climits>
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
    // Nanoseconds cut down to hundredths: 987,654,321 gives 98.
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int>(ts.tv_nsec / 10'000'000)};
}

int PollTimeoutMs(std::int64_t nowMicros, std::int64_t untilMicros) {
    if (untilMicros < 0) {
        return -1;
    }
    // A deadline already past gives 0, so poll returns at once; 1 microsecond left gives 1 ms.
    const std::int64_t left = std::max<std::int64_t>(untilMicros - nowMicros, 0);
    return static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, INT_MAX));
}

}  // namespace terrix::platform
