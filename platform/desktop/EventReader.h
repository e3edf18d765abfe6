#pragma once

// SDL's event queue read as the window system's input: keys with the character they make,
// mouse moves and buttons in screen coordinates. What SDL tells of the windows themselves
// goes to them. SDL stays inside the .cpp.

#include <cstdint>
#include <optional>

#include "platform/desktop/TopLevelWindows.h"
#include "platform/system/Backend.h"

namespace terrix::platform {

class EventReader {
  public:
    explicit EventReader(TopLevelWindows& windows);
    ~EventReader();
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;

    // The next input event in SDL's queue, stamped `nowMicros`; window events met on the way
    // are handed to the windows.
    bool Poll(InputEvent& event, std::int64_t nowMicros);
    // Forgets a key up still to come.
    void Reset() { pendingKeyUp_.reset(); }

  private:
    InputEvent MouseEvent(InputKind kind, MouseButton button, std::uint32_t windowId, int x, int y,
                          std::int64_t nowMicros) const;

    TopLevelWindows& windows_;
    std::optional<InputEvent> pendingKeyUp_;
};

}  // namespace terrix::platform
