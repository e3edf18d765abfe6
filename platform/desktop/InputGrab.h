#pragma once

// The keyboard and the pointer held for one of our windows (a menu, the blank window) on an X
// connection of its own. SDL lets go of grabs made on its connection whenever the pointer
// enters or leaves a window or a button is released; a grab on another connection holds
// until we give it back. While it is held, every key and pointer event arrives here and is
// read as input. Xlib stays inside the .cpp.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/system/Backend.h"

namespace terrix::platform {

class DisplayLoss;

class InputGrab {
  public:
    // Null when the display cannot be reached.
    static std::unique_ptr<InputGrab> Open(const std::string& displayName, DisplayLoss& loss);
    ~InputGrab();
    InputGrab(const InputGrab&) = delete;
    InputGrab& operator=(const InputGrab&) = delete;

    // Holds the keyboard and the pointer for the X window `window` from now on, replacing a
    // grab for another. While another program holds them (the button that opened a menu is
    // still down), it tries again at intervals.
    void Take(std::uint64_t window, std::int64_t nowMicros);
    // Gives them back.
    void Release();
    // The window they are held or wanted for; 0 for none.
    std::uint64_t window() const { return window_; }
    bool held() const { return keyboardHeld_ && pointerHeld_; }

    // The next key or pointer event, in screen coordinates, stamped `nowMicros`.
    bool Poll(InputEvent& event, std::int64_t nowMicros);
    // Whether an event waits, reading what the server has sent meanwhile, and trying the
    // grab again when that is due.
    bool Pending(std::int64_t nowMicros);
    // Readable when the server has sent something.
    int Descriptor() const;
    // When the grab is to be tried again, on the clock of `Take`; -1 when it is not.
    std::int64_t NextTryMicros() const;

    // The X connection; opaque outside the .cpp.
    struct Connection;

  private:
    explicit InputGrab(std::unique_ptr<Connection> connection);
    void Try(std::int64_t nowMicros);
    void Read(std::int64_t nowMicros);

    std::unique_ptr<Connection> connection_;
    std::uint64_t window_ = 0;
    bool keyboardHeld_ = false;
    bool pointerHeld_ = false;
    std::int64_t wantedSinceMicros_ = 0;
    std::int64_t nextTryMicros_ = -1;
    std::deque<InputEvent> pending_;
};

}  // namespace terrix::platform
