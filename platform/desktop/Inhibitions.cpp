#include "platform/desktop/Inhibitions.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <signal.h>

#include <algorithm>

#include "platform/desktop/XWindowProperties.h"
#include "platform/desktop/XdgSuspendFile.h"

namespace terrix::platform {

Inhibitions::Inhibitions(_XDisplay* display, const std::string& user,
                         const std::string& displayName)
    : display_(display), paths_(XdgSuspendPaths(user, displayName)) {
    int event = 0;
    int error = 0;
    hasScreenSaver_ = XScreenSaverQueryExtension(display_, &event, &error) != 0;
}

std::optional<Inhibition> Inhibitions::Current(std::int64_t nowMs) {
    std::vector<std::string> holders;
    if (ScreenSaverSuspended(nowMs)) {
        holders.emplace_back(kScreenSaverSuspended);
    }
    for (std::string& holder : XdgSuspends()) {
        holders.push_back(std::move(holder));
    }
    if (holders.empty()) {
        return std::nullopt;
    }
    Inhibition inhibition;
    for (const std::string& holder : holders) {
        inhibition.holder += (inhibition.holder.empty() ? "" : "; ") + holder;
    }
    return inhibition;
}

bool Inhibitions::ScreenSaverSuspended(std::int64_t nowMs) {
    XScreenSaverInfo info{};
    if (!hasScreenSaver_ ||
        XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), &info) == 0) {
        return false;
    }
    // The timeout, from the answer where it tells it: the time left and the time since both
    // count from the same last input.
    long timeoutMs = 0;
    if (info.state == ScreenSaverOn) {
        timeoutMs = static_cast<long>(info.idle) - static_cast<long>(info.til_or_since);
    } else if (info.state == ScreenSaverOff && info.til_or_since != 0) {
        timeoutMs = static_cast<long>(info.idle + info.til_or_since);
    } else if (info.state == ScreenSaverOff) {
        int timeout = 0;
        int interval = 0;
        int blanking = 0;
        int exposures = 0;
        XGetScreenSaver(display_, &timeout, &interval, &blanking, &exposures);
        timeoutMs = static_cast<long>(timeout) * 1000;
    }
    // A new timeout starts the server's wait afresh: the saver comes on a timeout after the
    // change when the idle time is past it already (xdg-screensaver gives its timeout back so
    // at the end of a video). Asked last before the latest input, the change may have come
    // before that input too, as a user's own `xset s` does, and then it counts for nothing.
    const auto idleMs = static_cast<std::int64_t>(info.idle);
    if (lastAskedMs_ >= 0 && timeoutMs != lastTimeoutMs_ && lastAskedMs_ >= nowMs - idleMs) {
        settledMs_ = nowMs + timeoutMs + kTimeoutMarginMs;
    }
    lastAskedMs_ = nowMs;
    lastTimeoutMs_ = timeoutMs;
    // On: nothing holds it off. Disabled: no timeout, the user's own `xset s off` as much as
    // anyone's. Off with time left: the timeout is still ahead, and nothing can be told yet.
    return info.state == ScreenSaverOff && info.til_or_since == 0 && timeoutMs > 0 &&
           idleMs >= timeoutMs + kTimeoutMarginMs && nowMs >= settledMs_;
}

std::vector<std::string> Inhibitions::XdgSuspends() {
    std::vector<XdgSuspend> live;
    for (const std::string& path : paths_) {
        const std::optional<std::string> text = ReadOwnSmallFile(path, kMostXdgSuspendBytes);
        if (!text) {
            continue;
        }
        for (const XdgSuspend& suspend : ParseXdgSuspends(*text)) {
            // A watcher that has gone left its line behind (the tool was killed); one of
            // another user's is not the tool's of ours.
            const bool known = std::any_of(live.begin(), live.end(), [&](const XdgSuspend& s) {
                return s.window == suspend.window;
            });
            if (!known && ::kill(suspend.watcher, 0) == 0) {
                live.push_back(suspend);
            }
        }
    }
    std::vector<std::string> holders;
    if (live.empty()) {
        return holders;
    }
    // A window destroyed meanwhile is an error of the requests that name it, passed over.
    XErrorTrap trap(display_);
    for (const XdgSuspend& suspend : live) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, static_cast<Window>(suspend.window), &attributes) == 0) {
            continue;
        }
        holders.push_back(DescribeXdgSuspend(suspend.window, TitleOf(display_, suspend.window),
                                             ClassOf(display_, suspend.window),
                                             CardinalOf(display_, suspend.window, "_NET_WM_PID")));
    }
    return holders;
}

}  // namespace terrix::platform
