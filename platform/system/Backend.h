#pragma once

// What the window system needs from the machine it runs on: a screen to show top-level windows
// on, input, a clock and a way to wait. The headless and the desktop backends implement it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Framebuffer.h"
#include "platform/os/WatchedDescriptors.h"

namespace terrix::platform {

enum class InputKind { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, Wheel };
enum class MouseButton { Left, Right, Middle };

// One event from the keyboard or the mouse, in screen coordinates.
struct InputEvent {
    InputKind kind = InputKind::MouseMove;
    int x = 0;
    int y = 0;
    MouseButton button = MouseButton::Left;
    // Of a wheel: the distance turned, 120 to a notch, positive away from the user.
    int wheel = 0;
    WPARAM virtualKey = 0;
    BYTE scanCode = 0;
    // The Windows-1252 character a key down produces, 0 for none.
    BYTE character = 0;
    // Alt held: key messages become the system key messages.
    bool alt = false;
    bool shift = false;
    bool control = false;
    // Of a key down: the key was down already, and the keyboard repeats it while it is held.
    bool repeat = false;
    // When it happened, on the backend's clock; backends may leave it at the time of polling.
    std::int64_t micros = 0;
};

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

enum class ShowState { Normal, Maximized, Minimized };

// What a top-level window is to the display, so that a window manager treats it as users
// expect: a dialog stays over its owner, an icon lies among the desktop's icons, a menu pops up
// above everything and takes the pointer.
enum class WindowRole { Normal, Dialog, Icon, PopupMenu, Covering };

// How a top-level window is to be shown.
struct TopLevelView {
    HWND hwnd;
    RECT screenRect;  // where its client area lies on the screen
    ShowState state = ShowState::Normal;
    bool popup = false;
    const char* title = "";  // UTF-8
    WindowRole role = WindowRole::Normal;
    // The window's class name, which other programs find it by (X11's WM_CLASS).
    const char* className = "";
    // The window a dialog or menu belongs to, if any.
    HWND owner{};
    // A class without a cursor leaves the pointer as it was over the window.
    bool hasCursor = true;
};

// What the display asks of the program beside input.
enum class RequestKind {
    Close,          // the window manager's close button on `hwnd`
    Restore,        // the window manager (or a double click) would open the icon `hwnd`
    EndSession,     // the session ends, or the program is told to stop (SIGTERM, SIGHUP, SIGINT)
    DisplayLost,    // the display connection has gone: nothing can be drawn any more
    ScreenResized,  // ScreenRect has a new size: the windows that cover the screen follow it
    Moved,          // the display shows the top-level `hwnd` elsewhere than it was put: at `place`
    FocusChanged    // the keyboard's focus came to the program's windows or left them (HoldsFocus)
};
struct SystemRequest {
    RequestKind kind = RequestKind::Close;
    HWND hwnd;
    POINT place{};  // of Moved: the window's top left on the screen
};

// A top-level window of another program on the same display.
struct ForeignWindow {
    std::uint64_t id = 0;
    std::string className;
    std::string title;  // UTF-8
};

// Another program asks the display not to blank: a video being played, a presentation.
struct Inhibition {
    // Who holds it and how, as far as the display tells (UTF-8, one line): "xdg-screensaver
    // suspend of window 0x1a00003 "Video" (pid 4242, mpv)".
    std::string holder;

    bool operator==(const Inhibition&) const = default;
};

// A message box as the program asked for it: owner, texts in UTF-8, style.
struct MessageBoxRequest {
    HWND owner{};
    std::string text;
    std::string caption;
    UINT style = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // The whole screen in logical pixels: on the desktop the bounds of every monitor together.
    virtual RECT ScreenRect() = 0;
    // The display's refresh rate in Hz, or 0 when it reports none.
    virtual int RefreshRate() = 0;

    // A monotonic clock in microseconds. On the desktop it counts from the start of the
    // system, so that every program reads the same time; the tick count is its milliseconds.
    virtual std::int64_t NowMicros() = 0;
    virtual TimeOfDay LocalTime() = 0;

    // Blocks until the clock reaches `untilMicros` or input is available, whichever is first.
    // A negative deadline means no deadline.
    virtual void Wait(std::int64_t untilMicros) = 0;
    // The next input event that has happened by now, if any.
    virtual bool PollInput(InputEvent& event) = 0;
    // Called once at every pump of the queue, before input is polled. A virtual clock moves
    // here by a small step, so that input can arrive during long work that pumps but never
    // waits; a real clock moves by itself.
    virtual void OnPump() {}

    // Top-level windows. `pixels` stays valid until the window is hidden or destroyed, or
    // shown again.
    virtual void ShowTopLevel(const TopLevelView& view, Framebuffer& pixels) = 0;
    virtual void HideTopLevel(HWND hwnd) = 0;
    virtual void DestroyTopLevel(HWND hwnd) = 0;
    virtual void RaiseTopLevel(HWND hwnd) = 0;
    // Shows the changed area of a window's pixels on the screen.
    virtual void Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) = 0;

    // Keyboard and pointer grabs for a window that covers the screen.
    virtual void Grab(HWND hwnd) = 0;
    virtual void ReleaseGrab() = 0;

    // Copies what the screen shows in `area` into `pixels` (sized to the area); false when the
    // display does not allow it.
    virtual bool CaptureScreen(const RECT& area, Framebuffer& pixels) = 0;

    // A backend that answers message boxes itself (the headless one, from its script) returns
    // the answer; the desktop returns nothing and the box waits for the user.
    virtual std::optional<int> AnswerMessageBox(const MessageBoxRequest& request) = 0;

    // Gives back the screen and the grabs before the program ends where it stands.
    virtual void Teardown() = 0;
    // Whether the display is this process's own, which no other process can reach.
    virtual bool PrivateDisplay() const { return false; }
    // Ends the process with the exit code, once Teardown has run; a backend that runs a
    // program inside another (the headless one) unwinds to where it was started instead.
    [[noreturn]] virtual void EndProcess(int exitCode) {
        std::fflush(nullptr);
        std::exit(exitCode);
    }

    // Input anywhere on the display, also outside our windows, for the journal-record hooks.
    // Watched only while a hook is installed; a backend without such a source has none.
    virtual void WatchForeignInput(bool on) { (void)on; }
    virtual bool PollForeignInput(InputEvent& event) {
        (void)event;
        return false;
    }
    // What the display asks beside input: close a window, end the program, the display gone.
    virtual bool PollRequest(SystemRequest& request) {
        (void)request;
        return false;
    }

    // Whether another program asks the display not to blank now, and who. Asked only when
    // blanking would start, so a backend looks then and keeps no watch of its own.
    virtual std::optional<Inhibition> BlankingInhibition() { return std::nullopt; }

    // The user's session bus beside the display, in D-Bus's address syntax; empty where there
    // is none (a display of the program's own has none unless given one).
    virtual std::string SessionBusAddress() { return {}; }

    // Whether the display's keyboard focus is in one of the program's windows, which then
    // show themselves active; a backend that cannot tell says yes.
    virtual bool HoldsFocus() { return true; }

    // The display's density in dots per inch; 96 when it tells none.
    virtual int Dpi() { return 96; }
    // The name under which the programs of one display meet (one instance per display).
    virtual std::string DisplayName() = 0;

    // The clipboard, as UTF-8 text.
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& utf8) = 0;
    // A short signal that an input was refused.
    virtual void Beep() {}

    // The top-level windows of the other programs on the display, for finding another
    // instance and for the task list; and raising and activating one of them.
    virtual std::vector<ForeignWindow> ForeignWindows() { return {}; }
    virtual bool ActivateForeign(std::uint64_t id) {
        (void)id;
        return false;
    }
    // Where an icon of `size` goes: the first free place along the bottom of the work area
    // (the screen but what panels keep for themselves), from the left, beside the icons
    // already there (`ours`: the program's own, on the screen).
    virtual POINT IconPlace(SIZE size, const std::vector<RECT>& ours) = 0;

    // Names the source being watched, for people who want to know why the screen blanks.
    virtual std::string ForeignInputSource() { return "none"; }
    // Whether that source also sees the input to our own windows: then that input reaches
    // the hooks through it alone, once.
    virtual bool ForeignInputSeesOwnInput() { return false; }

    // What the program watches beside the display. A wait that sleeps ends when one of them
    // is readable; the message loop services them.
    WatchedDescriptors& watched() { return watched_; }

  private:
    WatchedDescriptors watched_;
};

}  // namespace terrix::platform
