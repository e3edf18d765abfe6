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

#include "platform/backends/x11/KeysDown.h"
#include "platform/system/Backend.h"

namespace terrix::platform {

class DisplayLoss;

class InputGrab {
  public:
    // What the grab is for. A menu first learns where the pointer rests, as a window the
    // pointer enters does. The blank window does not, since its first move only records where
    // the pointer is; it is kept above every window that comes up while it holds the grab, and
    // the key or button that ends it is held until it is released, so that its release
    // reaches no other program.
    enum class Purpose { Menu, Cover };

    // Null when the display cannot be reached.
    static std::unique_ptr<InputGrab> Open(const std::string& displayName, DisplayLoss& loss);
    ~InputGrab();
    InputGrab(const InputGrab&) = delete;
    InputGrab& operator=(const InputGrab&) = delete;

    // Holds the keyboard and the pointer for the X window `window` from now on, replacing a
    // grab for another. While another program holds them (the button that opened a menu is
    // still down), it tries again at intervals.
    void Take(std::uint64_t window, std::int64_t nowMicros, Purpose purpose);
    // Gives them back; for the blank window, once no key or button is down any more (or after
    // at most kMostHeldMicros). Must come before the window is hidden, which would end the
    // grabs at once.
    void Release();
    // The window they are held or wanted for; 0 for none.
    std::uint64_t window() const { return window_; }
    bool held() const { return keyboardHeld_ && pointerHeld_; }
    // The blank window wanted them while another program held them (its own blank window,
    // say): the input that ends blanking went to that program, until ForgetRefusal.
    bool coverRefused() const { return coverRefused_; }
    void ForgetRefusal() { coverRefused_ = false; }
    // When they were wanted for the window, on the clock of `Take`.
    std::int64_t wantedSinceMicros() const { return wantedSinceMicros_; }

    // The next key or pointer event, in screen coordinates, stamped `nowMicros`.
    bool Poll(InputEvent& event, std::int64_t nowMicros);
    // Whether an event waits, reading what the server has sent meanwhile, and trying the
    // grab again when that is due.
    bool Pending(std::int64_t nowMicros);
    // Readable when the server has sent something.
    int Descriptor() const;
    // When the grab is to be tried again or given back at last, on the clock of `Take`; -1
    // when it is not.
    std::int64_t NextTryMicros() const;

    // How long a key or button that ended blanking is held at most.
    static constexpr std::int64_t kMostHeldMicros = 2'000'000;

    // The X connection; opaque outside the .cpp.
    struct Connection;

  private:
    explicit InputGrab(std::unique_ptr<Connection> connection);
    void Try(std::int64_t nowMicros);
    void Read(std::int64_t nowMicros);
    // Gives back what is held at once.
    void Ungrab();
    // Ends holding the keys and buttons when none is down any more, or when it is time.
    void EndHoldingWhenReleased(std::int64_t nowMicros);
    void KeepAbove(std::uint64_t other, bool otherOverrides);

    std::unique_ptr<Connection> connection_;
    std::uint64_t window_ = 0;
    Purpose purpose_ = Purpose::Menu;
    bool keyboardHeld_ = false;
    bool pointerHeld_ = false;
    std::int64_t wantedSinceMicros_ = 0;
    std::int64_t nextTryMicros_ = -1;
    bool coverRefused_ = false;
    // The blank window has gone, but a key or button that ended it is still down: the grabs
    // stay, on the root window, until it comes up or until then.
    bool holdingPressed_ = false;
    std::int64_t holdUntilMicros_ = -1;
    std::deque<InputEvent> pending_;
    // The keys down, by key code: a press of one of them is the keyboard repeating a key held
    // since before the grab (or since its own press), not a key pressed anew.
    KeysDown keysDown_;
};

}  // namespace terrix::platform
