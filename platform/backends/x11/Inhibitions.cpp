#include "platform/backends/x11/Inhibitions.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <signal.h>

#include <algorithm>

#include "platform/backends/x11/XWindowProperties.h"
#include "platform/backends/x11/XdgSuspendFile.h"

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
    ScreenSaverReading reading;
    reading.idleMs = static_cast<std::int64_t>(info.idle);
    reading.tilOrSinceMs = static_cast<std::int64_t>(info.til_or_since);
    // The timeout, from the answer where it tells it (the time left and the time since count
    // from the same last input), else asked: one request less most of the time.
    if (info.state == ScreenSaverOn) {
        reading.state = ScreenSaverReading::State::On;
        reading.timeoutMs = reading.idleMs - reading.tilOrSinceMs;
    } else if (info.state == ScreenSaverOff && reading.tilOrSinceMs != 0) {
        reading.timeoutMs = reading.idleMs + reading.tilOrSinceMs;
    } else if (info.state == ScreenSaverOff) {
        int timeout = 0;
        int interval = 0;
        int blanking = 0;
        int exposures = 0;
        XGetScreenSaver(display_, &timeout, &interval, &blanking, &exposures);
        reading.timeoutMs = std::int64_t{timeout} * 1000;
    } else {
        reading.state = ScreenSaverReading::State::Disabled;
    }
    return rule_.Suspended(reading, nowMs);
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
