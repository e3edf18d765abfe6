#pragma once

// The SDL windows of our top-level windows: made, shown, hidden and raised as the window
// system asks, their framebuffers presented row by row, and each treated by the display as
// its role asks: a dialog over its owner, an icon among the desktop's icons, a menu or the
// blank window above everything with the keyboard and the pointer held. SDL and Xlib stay
// inside the .cpp.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/system/Backend.h"

struct _XDisplay;

namespace terrix::platform {

class DisplayLoss;
class InputGrab;
class WindowManagerSide;

class TopLevelWindows {
  public:
    // `grab` and `manager` may be null (no second connection): then nothing is grabbed and
    // no window manager is assumed. All must outlive the windows.
    TopLevelWindows(DisplayLoss& loss, InputGrab* grab, WindowManagerSide* manager);
    ~TopLevelWindows();
    TopLevelWindows(const TopLevelWindows&) = delete;
    TopLevelWindows& operator=(const TopLevelWindows&) = delete;

    void Show(const TopLevelView& view, Framebuffer& pixels, std::int64_t nowMicros);
    void Hide(HWND hwnd);
    void Destroy(HWND hwnd);
    void Raise(HWND hwnd);
    void Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed);
    // The keyboard and the pointer for a window that covers the screen, until ReleaseGrab.
    void Grab(HWND hwnd, std::int64_t nowMicros);
    void ReleaseGrab();
    // Gives back the grabs and destroys every window.
    void DestroyEvery();
    // Forgets every window without a word to the display, which has gone.
    void Abandon();

    // What SDL tells of one of its windows (an SDL_WindowEventID): exposed, resized, moved,
    // focused, entered, closed by the window manager. True when it made a request that the
    // window system must take before the input that follows: the window is elsewhere.
    bool HandleWindowEvent(std::uint32_t windowId, int what);
    // The X window `xwindow` was destroyed. When it is one of ours, another client destroyed
    // it: the program can no longer show what it holds, and ends as at the session's end.
    void HandleDestroyed(std::uint64_t xwindow);
    // A button went down in SDL's window `windowId`: without a window manager no one else
    // gives it the keyboard's focus.
    void HandleButtonDown(std::uint32_t windowId);
    // A point in SDL's window `windowId` on the screen.
    POINT ScreenPoint(std::uint32_t windowId, int x, int y);
    // Whether the keyboard's focus is in one of our windows.
    bool HoldsFocus() const;
    // The work areas of the monitors changed from `before` to `now`: the icons move with
    // them, and the window system is told.
    void FitIcons(const std::vector<RECT>& before, const std::vector<RECT>& now);
    // Whether the pointer's moves come from the grab alone, as they do while the blank window
    // holds it: what SDL reports meanwhile, over any window of ours, is made up from the
    // pointer's entering or leaving one as windows come and go, and the blank window, which
    // has the capture, would take it for the first move.
    bool MovesComeFromGrab() const;
    // What the window manager asked of our windows (to close one), oldest first.
    bool PollRequest(SystemRequest& request);
    // The X windows of ours, shown or not.
    std::vector<std::uint64_t> XWindows() const;

  private:
    struct Window;

    Window* Find(HWND hwnd);
    Window* FindById(std::uint32_t windowId);
    bool Create(Window& w, const TopLevelView& view);
    void SetCursorOf(Window& w);
    void PrepareToShow(Window& w);
    void AfterShown(Window& w, std::int64_t nowMicros);
    void DestroySdl(Window& w);
    void Unmap(Window& w);
    void Forget(HWND hwnd);
    void Claim(HWND hwnd, std::int64_t nowMicros);
    void Unclaim(HWND hwnd);
    void FocusTopmost();
    // The blank window has gone: the focus goes back where it was before, unless it has been
    // given elsewhere meanwhile. False when that window has gone too.
    bool GiveFocusBack(Window& w);
    void DefineCursors();
    bool ManagerRuns();
    // Where the display shows the window; when that is not its place, the window system is
    // told (true).
    bool Locate(Window& w);
    // Tells the window system when the focus came to our windows or left them (true).
    bool NoteFocus();

    DisplayLoss& loss_;
    InputGrab* grab_;
    WindowManagerSide* manager_;
    _XDisplay* display_ = nullptr;  // SDL's connection, known from its first window
    unsigned long arrow_ = 0;       // the pointer's shape over windows that have a cursor
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<HWND> stack_;   // shown windows, in the order they came up, top last
    std::vector<HWND> claims_;  // windows that want the grabs, the holder last
    std::int64_t lastNowMicros_ = 0;
    HWND covering_;  // the window Grab was asked for
    bool focusTold_ = false;
    std::deque<SystemRequest> requests_;
};

}  // namespace terrix::platform
