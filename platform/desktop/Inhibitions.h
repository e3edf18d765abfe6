#pragma once

// Whether other programs ask the X display not to blank, as far as another client can see
// it, asked on a connection the backend already has, only when asked:
//
// - the screen-saver extension's suspend (video players): it sets nothing another client can
//   read, but holds the server's own screen saver off. It shows once the server's idle time
//   has passed its screen-saver timeout (with a margin) while the saver stays off, and a
//   timeout past a change of it that we saw; before that, or with no timeout (`xset s off`,
//   which is no inhibition by itself), nothing tells it. Who holds it the display does not
//   tell.
// - a running `xdg-screensaver suspend WINDOW`: its file of ours (see XdgSuspendFile.h) names
//   the window and the tool's watcher of it; it counts while that process runs and the window
//   exists, and the window tells its title, class and process.
//
// Xlib stays inside the .cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Backend.h"

struct _XDisplay;

namespace terrix::platform {

class Inhibitions {
  public:
    // The server's own saver comes on a few milliseconds after its timeout; until this much
    // later an idle time past it with the saver off may still be that delay, not a suspend.
    static constexpr std::int64_t kTimeoutMarginMs = 500;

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
    // When the server was asked last, -1 before the first time, and its timeout then.
    std::int64_t lastAskedMs_ = -1;
    long lastTimeoutMs_ = 0;
    // Before this the server's saver may still come on after a change of its timeout.
    std::int64_t settledMs_ = 0;
    std::vector<std::string> paths_;
};

}  // namespace terrix::platform
