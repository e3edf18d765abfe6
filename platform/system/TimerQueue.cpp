/*
 * Keeps the running timers in one unsorted list, told apart by window and id together. No clock is
 * read here: callers pass the time in microseconds, and periods given in milliseconds are
 * converted on entry.
 */
#include "platform/system/TimerQueue.h"

#include <algorithm>

namespace terrix::platform {

// The pointer leads into timers_, so it must not be kept across an insertion or removal.
TimerQueue::Timer* TimerQueue::Find(HWND hwnd, UINT id) {
    for (Timer& t : timers_) {
        if (t.hwnd == hwnd && t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

UINT TimerQueue::FreeThreadTimerId() {
    // Ids count up and wrap; one still in use, or 0, is passed over.
    while (nextThreadTimerId_ == 0 || Find(HWND{}, nextThreadTimerId_) != nullptr) {
        ++nextThreadTimerId_;
    }
    return nextThreadTimerId_++;
}

UINT TimerQueue::Set(HWND hwnd, UINT id, UINT periodMs, std::int64_t nowMicros) {
    // A period of 0 is raised to 1 ms, stored as 1000.
    const std::int64_t period = std::max<std::int64_t>(periodMs, 1) * 1000;
    if (hwnd) {
        // Restarting comes before the limit check, so it works even when the queue is full.
        if (Timer* t = Find(hwnd, id)) {
            t->periodMicros = period;
            t->dueMicros = nowMicros + period;
            return id;
        }
    }
    if (static_cast<int>(timers_.size()) >= limit_) {
        return 0;
    }
    if (!hwnd) {
        id = FreeThreadTimerId();
    }
    timers_.push_back(Timer{hwnd, id, period, nowMicros + period});
    return id;
}

bool TimerQueue::Kill(HWND hwnd, UINT id) {
    return std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
}

void TimerQueue::KillAllOf(HWND hwnd) {
    std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

std::int64_t TimerQueue::NextDue() const {
    std::int64_t next = -1;
    for (const Timer& t : timers_) {
        // Negative means nothing found yet, so the first timer is taken whatever its time.
        if (next < 0 || t.dueMicros < next) {
            next = t.dueMicros;
        }
    }
    return next;
}

}  // namespace terrix::platform
