#pragma once

// A backend whose whole screen is one X window: a window that another program gives us to
// draw into (a screen-saver framework's), the root window, or a plain window of our own. The
// window system's one covering window is shown there: its changed rows are sent with
// XPutImage in the window's own visual, in requests the server takes whole, a resize of the X
// window resizes the screen, and a window destroyed under us ends the program quietly. Another
// client may make the window as large as X allows (32767 × 32767, 4 GB of pixels): the screen
// is at most kLargestSide each way, drawn in the window's top-left part, the rest kept black. There
// is no input, no grab, no icon and no message box: what a box would say goes to stderr. SIGTERM,
// SIGINT and SIGHUP keep their default action, which ends the process at once: a screen-saver
// framework stops its hacks so and expects them to die of it, and a hack has nothing to save. Xlib
// only; it stays in the .cpp.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/backends/x11/DisplayLoss.h"
#include "platform/system/Backend.h"

namespace terrix::platform {

// Which X window is the screen.
struct ScreenWindow {
    enum class Kind {
        Given,  // the window `id`, made by another program
        Root,   // the root window of the display's default screen
        Own     // a plain window of our own, which the user may resize and close
    };
    Kind kind = Kind::Own;
    std::uint64_t id = 0;
    // Of an own window: its size at first (no larger than the screen).
    int width = 640;
    int height = 480;
};

class WindowScreenBackend final : public Backend {
  public:
    // The largest width and height of the screen, as the tool's renders have it: 256 MB of
    // pixels.
    static constexpr int kLargestSide = 8192;

    // Connects to the display named by DISPLAY and takes the window; null with a message in
    // `error` when there is no display or no such window.
    static std::unique_ptr<WindowScreenBackend> Open(const ScreenWindow& window,
                                                     std::string& error);

    ~WindowScreenBackend() override;
    WindowScreenBackend(const WindowScreenBackend&) = delete;
    WindowScreenBackend& operator=(const WindowScreenBackend&) = delete;

    RECT ScreenRect() override { return RECT{0, 0, width_, height_}; }
    int RefreshRate() override { return refreshRate_; }
    std::int64_t NowMicros() override;
    TimeOfDay LocalTime() override;
    void Wait(std::int64_t untilMicros) override;
    bool PollInput(InputEvent& event) override;
    void ShowTopLevel(const TopLevelView& view, Framebuffer& pixels) override;
    void HideTopLevel(HWND hwnd) override;
    void DestroyTopLevel(HWND hwnd) override;
    void RaiseTopLevel(HWND) override {}
    void Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) override;
    // The framework holds the keyboard and the pointer, not us.
    void Grab(HWND) override {}
    void ReleaseGrab() override {}
    bool CaptureScreen(const RECT&, Framebuffer&) override { return false; }
    std::optional<int> AnswerMessageBox(const MessageBoxRequest& request) override;
    void Teardown() override;
    bool PollRequest(SystemRequest& request) override;
    std::string DisplayName() override { return displayName_; }
    std::string ClipboardText() override { return {}; }
    void SetClipboardText(const std::string&) override {}
    POINT IconPlace(SIZE, const std::vector<RECT>&) override { return POINT{0, 0}; }

    // The X window drawn into.
    std::uint64_t windowId() const;

  private:
    struct Connection;
    explicit WindowScreenBackend(std::string displayName);
    // Takes in what the server has sent: exposures are drawn again at once, a new size or
    // the window's end become requests.
    void ReadEvents();
    // Sends rows [top, bottom) of the shown window's pixels.
    void PutRows(int top, int bottom);
    // The X window's size: the screen is as large, up to kLargestSide; beyond that it says so.
    void TakeWindowSize(int width, int height);
    // Fills what of the area lies beyond the screen with black.
    void FillBeyondScreen(int x, int y, int width, int height);
    bool HasNews() const;

    std::string displayName_;
    // First made, last gone: the connection reports its loss here while it is open.
    std::unique_ptr<DisplayLoss> loss_;
    std::unique_ptr<Connection> x_;
    int width_ = 0;  // of the screen
    int height_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int refreshRate_ = 0;
    HWND shown_;
    const Framebuffer* pixels_ = nullptr;
    std::deque<SystemRequest> requests_;
    bool resizeQueued_ = false;
    // The window was destroyed, or the connection lost: said once, then nothing is sent.
    bool gone_ = false;
    bool goneTold_ = false;
};

}  // namespace terrix::platform
