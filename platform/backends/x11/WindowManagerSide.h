#pragma once

// What the display knows of the windows beside ours, asked on an X connection of its own:
// the monitors, whether a window manager runs, the top-level windows of other programs
// (another instance of ours among them) and raising one of them, the icons of our other
// programs along the bottom of the work area and the panels that keep the space beneath,
// the density the desktop asks for, the bell. Xlib stays inside the .cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Backend.h"

struct _XDisplay;

namespace terrix::platform {

class DisplayLoss;

class WindowManagerSide {
  public:
    // The property that marks an icon window of one of our programs, so that the programs
    // line their icons up together.
    static constexpr const char* kIconProperty = "_TERRIX_ICON";
    // The property of the root that holds the places our programs claimed for their icons.
    static constexpr const char* kIconClaimsProperty = "_TERRIX_ICON_CLAIMS";

    // Null when the display cannot be reached.
    static std::unique_ptr<WindowManagerSide> Open(const std::string& displayName,
                                                   DisplayLoss& loss);
    ~WindowManagerSide();
    WindowManagerSide(const WindowManagerSide&) = delete;
    WindowManagerSide& operator=(const WindowManagerSide&) = delete;

    // The root window: every monitor together.
    RECT RootRect();
    // The monitors, each on the root; the root alone when the display tells of none.
    std::vector<RECT> Heads();
    // Each monitor's work area: the monitor but what panels keep for themselves.
    std::vector<RECT> IconAreas();
    // Readable when the display has sent this connection something.
    int Descriptor() const;
    // Whether the work area may have changed since the last look: the window manager named a
    // new one (or another desktop), or a window of the root came or went. What else was sent
    // is read and passed over.
    bool HasNews();
    // The work areas before and now, when they changed since IconAreas was last asked.
    bool TakeWorkAreaChange(std::vector<RECT>& before, std::vector<RECT>& now);
    // Whether a window manager that follows the desktop conventions (EWMH) runs now.
    bool HasWindowManager();

    // The top-level windows of the other programs on the display, with their class and
    // title; the X windows in `ours` are left out.
    std::vector<ForeignWindow> ClientWindows(const std::vector<std::uint64_t>& ours);
    // Raises the window and gives it the focus, through the window manager when one runs.
    // An icon of ours is brought up from below the other windows. False when it has gone.
    bool Activate(std::uint64_t window);
    // Where the shown icons of our other programs lie on the screen, but those in `ours`.
    std::vector<RECT> IconRects(const std::vector<std::uint64_t>& ours);
    // The first free place for an icon of `size` in the row along `heads`, beside `taken`,
    // the icons of our other programs and the places they claimed a moment ago; the place is
    // claimed in turn, with the server grabbed meanwhile so that no other program chooses
    // between the look and the claim. `now` is the second on the machine's steady clock.
    POINT ClaimIconPlace(const std::vector<RECT>& heads, SIZE size, std::vector<RECT> taken,
                         const std::vector<std::uint64_t>& ours, std::int64_t now);

    // The density the desktop asks for (Xft.dpi), or 96 when it names none.
    int Dpi();
    // A short sound: an input was refused.
    void Beep();

    // The density named by Xft.dpi in the text of X resources; 96 when there is none or it
    // is out of reason.
    static int DpiOf(std::string_view resources);

    // The X connection, for other askers of the display that need none of their own.
    _XDisplay* XDisplay() const;

    // The X connection; opaque outside the .cpp.
    struct Connection;

  private:
    explicit WindowManagerSide(std::unique_ptr<Connection> connection);
    // Takes the events queued (Xlib's QueuedAlready, or QueuedAfterReading to read the
    // connection first); true when the work area may have changed since it was last found.
    bool TakeEvents(int mode);

    std::unique_ptr<Connection> connection_;
};

}  // namespace terrix::platform
