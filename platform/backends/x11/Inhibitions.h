#pragma once

// Whether other programs ask the X display not to blank, as far as another client can see
// it, asked on a connection the backend already has, only when asked:
//
// - the screen-saver extension's suspend (video players), as ScreenSaverSuspendRule tells it
//   from the server's idle time, its saver's state and its timeout: only once that timeout
//   has passed. Who holds it the display does not tell.
// - a running `xdg-screensaver suspend WINDOW`: its file of ours (see XdgSuspendFile.h) names
//   the window and the tool's watcher of it; it counts while that process runs and the window
//   exists, and the window tells its title, class and process.
//
// Xlib stays inside the .cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/x11/ScreenSaverSuspendRule.h"
#include "platform/system/Backend.h"

struct _XDisplay;

namespace terrix::platform {

class Inhibitions {
  public:
    // `display` is a connection of the backend's, which must outlive this; `user` ($USER)
    // and `displayName` name the tool's file.
    Inhibitions(_XDisplay* display, const std::string& user, const std::string& displayName);

    // What holds the display now (`nowMs` on a monotonic clock); several holders are told one
    // after the other.
    std::optional<Inhibition> Current(std::int64_t nowMs);

    static constexpr const char* kScreenSaverSuspended =
        "a client suspends the X screen saver (the display does not tell which)";

  private:
    bool ScreenSaverSuspended(std::int64_t nowMs);
    std::vector<std::string> XdgSuspends();

    _XDisplay* display_;
    bool hasScreenSaver_ = false;
    ScreenSaverSuspendRule rule_;
    std::vector<std::string> paths_;
};

}  // namespace terrix::platform
