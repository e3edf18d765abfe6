#pragma once

// The SDL windows of our top-level windows: made, shown, hidden and raised as the window
// system asks, their framebuffers presented row by row, and the keyboard and pointer grabbed
// for a window that covers the screen. SDL stays inside the .cpp.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/system/Backend.h"

namespace terrix::platform {

class TopLevelWindows {
  public:
    TopLevelWindows();
    ~TopLevelWindows();
    TopLevelWindows(const TopLevelWindows&) = delete;
    TopLevelWindows& operator=(const TopLevelWindows&) = delete;

    void Show(const TopLevelView& view, Framebuffer& pixels);
    void Hide(HWND hwnd);
    void Destroy(HWND hwnd);
    void Raise(HWND hwnd);
    void Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed);
    void Grab(HWND hwnd);
    void ReleaseGrab();
    // Gives back the grabs and destroys every window.
    void DestroyAll();

    // What SDL tells of one of its windows (an SDL_WindowEventID): exposed, resized, focused.
    void HandleWindowEvent(std::uint32_t windowId, int what);
    // A point in SDL's window `windowId` on the screen.
    POINT ScreenPoint(std::uint32_t windowId, int x, int y) const;

  private:
    struct Window;

    Window* Find(HWND hwnd);
    Window* FindById(std::uint32_t windowId);
    void Forget(HWND hwnd);
    void ApplyGrab(Window& w);

    std::vector<std::unique_ptr<Window>> windows_;
    HWND grabbed_;
    bool grabHeld_ = false;
};

}  // namespace terrix::platform
