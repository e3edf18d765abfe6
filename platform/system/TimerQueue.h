#pragma once

// The timers of a program: each ticks once a period as a WM_TIMER message while it is due.
// The message carries the low word of the id in wParam, which is all a 16-bit wParam holds,
// and the whole id in lParam.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

namespace terrix::platform {

class TimerQueue {
  public:
    // How many timers may run at once.
    void SetLimit(int limit) { limit_ = limit; }

    // Starts the timer `id` of a window, or restarts it with a new period when it runs. A
    // timer without a window gets an id of its own instead of `id`. Returns the id, or 0 when
    // no timer is left.
    UINT Set(HWND hwnd, UINT id, UINT periodMs, std::int64_t nowMicros);
    bool Kill(HWND hwnd, UINT id);
    void KillAllOf(HWND hwnd);
    std::size_t size() const { return timers_.size(); }

    // The timer that has been due longest by `nowMicros`, among those whose message `matches`
    // accepts, as its WM_TIMER stamped `time`. Taking it (`remove`) moves it to its next tick;
    // ticks that were missed are not made up for.
    template <typename Matches>
    bool TakeDue(MSG& msg, const Matches& matches, std::int64_t nowMicros, DWORD time,
                 bool remove) {
        Timer* due = nullptr;
        for (Timer& t : timers_) {
            if (t.dueMicros <= nowMicros && (due == nullptr || t.dueMicros < due->dueMicros) &&
                matches(MessageOf(t, time))) {
                due = &t;
            }
        }
        if (due == nullptr) {
            return false;
        }
        msg = MessageOf(*due, time);
        if (remove) {
            due->dueMicros += due->periodMicros;
            if (due->dueMicros <= nowMicros) {
                due->dueMicros = nowMicros + due->periodMicros;
            }
        }
        return true;
    }

    // When the next timer is due, or -1 when none runs.
    std::int64_t NextDue() const;

    // The whole id of a timer that a WM_TIMER message names.
    static UINT IdOf(const MSG& timerMessage) { return static_cast<UINT>(timerMessage.lParam); }

  private:
    struct Timer {
        HWND hwnd;
        UINT id = 0;
        std::int64_t periodMicros = 0;
        std::int64_t dueMicros = 0;
    };
    static MSG MessageOf(const Timer& t, DWORD time) {
        return MSG{t.hwnd, WM_TIMER, static_cast<WPARAM>(t.id & 0xFFFF), static_cast<LPARAM>(t.id),
                   time};
    }
    Timer* Find(HWND hwnd, UINT id);
    UINT FreeThreadTimerId();

    std::vector<Timer> timers_;
    int limit_ = 32;
    UINT nextThreadTimerId_ = 1;
};

}  // namespace terrix::platform
