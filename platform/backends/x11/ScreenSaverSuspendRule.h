#pragma once

// Whether a client suspends the X server's screen saver, told from what any client can read
// of it. The suspend sets nothing to read; it only keeps the saver off. So it shows once the
// idle time has passed the timeout, with a margin, while the saver stays off, and only with
// a timeout: no timeout (`xset s off`) is the user's own choice as much as anyone's. A new
// timeout starts the server's wait afresh, so for a timeout after a change the rule sees, an
// idle time past it tells nothing either. Plain arithmetic, no X.

#include <cstdint>

namespace terrix::platform {

// What the screen-saver extension answers, in milliseconds.
struct ScreenSaverReading {
    enum class State { Off, On, Disabled };
    State state = State::Off;
    std::int64_t idleMs = 0;
    // Off: the time left until the timeout, 0 once it has passed; On: the time since it.
    std::int64_t tilOrSinceMs = 0;
    // The server's timeout, 0 for none.
    std::int64_t timeoutMs = 0;
};

class ScreenSaverSuspendRule {
  public:
    // The server's saver came on within 10 ms of its timeout here, even with every processor
    // busy: until this much later, an idle time past it with the saver off may be that delay.
    static constexpr std::int64_t kTimeoutMarginMs = 500;

    // The reading taken at `nowMs` on a monotonic clock; readings come in the order taken.
    bool Suspended(const ScreenSaverReading& reading, std::int64_t nowMs);

  private:
    // When the server was read last, -1 before the first time, and its timeout then.
    std::int64_t lastReadMs_ = -1;
    std::int64_t lastTimeoutMs_ = 0;
    // Before this the saver may still come on after a change of its timeout.
    std::int64_t settledMs_ = 0;
};

}  // namespace terrix::platform
