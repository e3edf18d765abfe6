#include "platform/backends/x11/ScreenSaverSuspendRule.h"

namespace terrix::platform {

bool ScreenSaverSuspendRule::Suspended(const ScreenSaverReading& reading, std::int64_t nowMs) {
    // The saver comes on a timeout after the change when the idle time is past it already
    // (xdg-screensaver gives its timeout back so at the end of a video). Read last before the
    // latest input, the change may have come before that input too, as a user's own `xset s`
    // does, and then it changes nothing.
    if (lastReadMs_ >= 0 && reading.timeoutMs != lastTimeoutMs_ &&
        lastReadMs_ >= nowMs - reading.idleMs) {
        settledMs_ = nowMs + reading.timeoutMs + kTimeoutMarginMs;
    }
    lastReadMs_ = nowMs;
    lastTimeoutMs_ = reading.timeoutMs;
    // On: nothing holds it off. Off with time left: the timeout is still ahead.
    return reading.state == ScreenSaverReading::State::Off && reading.tilOrSinceMs == 0 &&
           reading.timeoutMs > 0 && reading.idleMs >= reading.timeoutMs + kTimeoutMarginMs &&
           nowMs >= settledMs_;
}

}  // namespace terrix::platform
