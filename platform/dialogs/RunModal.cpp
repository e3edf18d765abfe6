#include "platform/dialogs/RunModal.h"

namespace terrix::platform {
namespace {

// The loop's end told, the owner enabled again and then the window destroyed, so that the
// activation goes back to the owner; however the loop is left, also by an exception out of a
// handler or out of the backend's wait.
class ModalScope {
  public:
    ModalScope(WindowSystem& system, HWND window, HWND owner) : system_(system), window_(window) {
        if (owner && system.IsWindowEnabled(owner)) {
            owner_ = owner;
            system.EnableWindow(owner, false);
        }
        system.ShowWindow(window, SW_SHOWNORMAL);
        system.EnterModal(window);
    }
    ~ModalScope() {
        system_.LeaveModal(window_);
        if (owner_ && system_.IsWindow(owner_)) {
            system_.EnableWindow(owner_, true);
        }
        system_.DestroyWindow(window_);
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

  private:
    WindowSystem& system_;
    HWND window_;
    HWND owner_;  // when it was enabled before
};

}  // namespace

bool RunModal(WindowSystem& system, HWND window, HWND owner, const std::function<bool()>& done) {
    if (!system.IsWindow(owner)) {
        owner = HWND{};
    }
    MSG msg;
    bool quit = false;
    {
        ModalScope scope(system, window, owner);
        while (system.IsWindow(window) && !done()) {
            if (!system.GetMessage(msg, HWND{}, 0, 0)) {
                quit = true;
                break;
            }
            system.TranslateMessage(msg);
            system.DispatchMessage(msg);
        }
    }
    if (owner && system.IsWindowVisible(owner)) {
        system.SetActiveWindow(owner);
    }
    if (quit) {
        system.PostQuitMessage(static_cast<int>(msg.wParam));
    }
    return !quit;
}

}  // namespace terrix::platform
