#pragma once

// The backend for a real X11 desktop: windows, input and presentation through SDL2; the
// screen image beneath, input anywhere on the display, the grabs, the other programs'
// windows, their requests not to blank and the session's signals through Xlib and POSIX. It puts
// together the pieces beside it and waits on all their connections at once. SDL and X11 stay inside
// the .cpp files.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/backends/x11/DisplayLoss.h"
#include "platform/backends/x11/EventReader.h"
#include "platform/backends/x11/ForeignInput.h"
#include "platform/backends/x11/Inhibitions.h"
#include "platform/backends/x11/InputGrab.h"
#include "platform/backends/x11/KeysDown.h"
#include "platform/backends/x11/ScreenCapture.h"
#include "platform/backends/x11/TopLevelWindows.h"
#include "platform/backends/x11/WindowManagerSide.h"
#include "platform/os/SessionSignals.h"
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
    bool PollRequest(SystemRequest& request) override;
    std::optional<Inhibition> BlankingInhibition() override;
    std::string SessionBusAddress() override;
    bool HoldsFocus() override;
    int Dpi() override;
    std::string DisplayName() override { return displayName_; }
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& utf8) override;
    void Beep() override;
    std::vector<ForeignWindow> ForeignWindows() override;
    bool ActivateForeign(std::uint64_t id) override;
    POINT IconPlace(SIZE size, const std::vector<RECT>& ours) override;

    // The first source of input anywhere on the display to try; the later ones are tried
    // when it is missing. For tests of each source.
    void PreferForeignInput(ForeignInput::Source first) { foreignFirst_ = first; }

  private:
    explicit DesktopBackend(std::string displayName);
    // Open and the display still there: SDL and our connections may be spoken to.
    bool Usable() const { return open_ && !loss_->lost(); }
    // Input for a blank window whose grabs another program holds, taken from what is seen
    // anywhere on the display.
    bool PollInputForRefusedCover(InputEvent& event);
    // Takes the next event seen anywhere on the display and notes the keys it leaves down;
    // `fresh` tells a press from the repeat of a key that is down already.
    bool PollSeenElsewhere(InputEvent& event, bool& fresh);

    std::string displayName_;
    // First made, last gone: every connection reports its loss here while it is open.
    std::unique_ptr<DisplayLoss> loss_;
    std::unique_ptr<SessionSignals> signals_;
    std::unique_ptr<ScreenCapture> capture_;
    std::unique_ptr<WindowManagerSide> manager_;
    // Asked on the window manager's side's connection.
    std::unique_ptr<Inhibitions> inhibitions_;
    std::unique_ptr<InputGrab> grab_;
    // Open while SDL's video runs: from Open until Teardown.
    bool open_ = false;
    // Whether the loss of the display has been told, which happens once.
    bool lossTold_ = false;
    std::unique_ptr<TopLevelWindows> windows_;
    std::unique_ptr<EventReader> events_;
    std::unique_ptr<ForeignInput> foreign_;
    ForeignInput::Source foreignFirst_ = ForeignInput::Source::Record;
    // Seen anywhere on the display and read for a refused blank window: still to be handed
    // to the journal hooks.
    std::deque<InputEvent> seenForHooks_;
    static constexpr std::size_t kMostSeenForHooks = 256;
    // The keys down, by key code, as input anywhere on the display shows them.
    KeysDown keysDown_;
};

}  // namespace terrix::platform
