#include "platform/dialogs/RunModal.h"

namespace terrix::platform {

bool RunModal(WindowSystem& system, HWND window, HWND owner, const std::function<bool()>& done) {
    if (!system.IsWindow(owner)) {
        owner = HWND{};
    }
    const bool ownerWasEnabled = owner && system.IsWindowEnabled(owner);
    if (ownerWasEnabled) {
        system.EnableWindow(owner, false);
    }
    system.ShowWindow(window, SW_SHOWNORMAL);
    system.EnterModal(window);

    MSG msg;
    bool quit = false;
    while (system.IsWindow(window) && !done()) {
        if (!system.GetMessage(msg, HWND{}, 0, 0)) {
            quit = true;
            break;
        }
        system.TranslateMessage(msg);
        system.DispatchMessage(msg);
    }
    system.LeaveModal(window);
    if (ownerWasEnabled && system.IsWindow(owner)) {
        system.EnableWindow(owner, true);
    }
    system.DestroyWindow(window);
    if (owner && system.IsWindowVisible(owner)) {
        system.SetActiveWindow(owner);
    }
    if (quit) {
        system.PostQuitMessage(static_cast<int>(msg.wParam));
    }
    return !quit;
}

}  // namespace terrix::platform
