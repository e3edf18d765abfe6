#pragma once

// The backend for a real X11 desktop: windows, input and presentation through SDL2, the
// screen image beneath and input anywhere on the display through Xlib. It puts together
// the pieces beside it and waits on all their connections at once. SDL and X11 stay inside
// the .cpp files.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/EventReader.h"
#include "platform/desktop/ForeignInput.h"
#include "platform/desktop/ScreenCapture.h"
#include "platform/desktop/TopLevelWindows.h"
#include "platform/system/Backend.h"

namespace terrix::platform {

class DesktopBackend final : public Backend {
  public:
    // Connects to the display named by DISPLAY; null with a message in `error` when there is
    // none or it cannot be reached.
    static std::unique_ptr<DesktopBackend> Open(std::string& error);

    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    RECT ScreenRect() override;
    int RefreshRate() override;
    std::int64_t NowMicros() override;
    TimeOfDay LocalTime() override;
    void Wait(std::int64_t untilMicros) override;
    bool PollInput(InputEvent& event) override;
    void ShowTopLevel(const TopLevelView& view, Framebuffer& pixels) override;
    void HideTopLevel(HWND hwnd) override;
    void DestroyTopLevel(HWND hwnd) override;
    void RaiseTopLevel(HWND hwnd) override;
    void Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) override;
    void Grab(HWND hwnd) override;
    void ReleaseGrab() override;
    bool CaptureScreen(const RECT& area, Framebuffer& pixels) override;
    std::optional<int> AnswerMessageBox(const MessageBoxRequest& request) override;
    void Teardown() override;
    void WatchForeignInput(bool on) override;
    bool PollForeignInput(InputEvent& event) override;
    std::string ForeignInputSource() override;
    bool ForeignInputSeesOwnInput() override;
    std::string DisplayName() override { return displayName_; }
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& utf8) override;
    POINT IconPlace(SIZE size, const std::vector<RECT>& ours) override;

    // The first source of input anywhere on the display to try; the later ones are tried
    // when it is missing. For tests of each source.
    void PreferForeignInput(ForeignInput::Source first) { foreignFirst_ = first; }

  private:
    DesktopBackend(std::string displayName, std::unique_ptr<ScreenCapture> capture);

    std::string displayName_;
    std::unique_ptr<ScreenCapture> capture_;
    // Open while SDL's video runs: from Open until Teardown.
    bool open_ = false;
    TopLevelWindows windows_;
    std::unique_ptr<EventReader> events_;
    std::unique_ptr<ForeignInput> foreign_;
    ForeignInput::Source foreignFirst_ = ForeignInput::Source::Record;
};

}  // namespace terrix::platform
