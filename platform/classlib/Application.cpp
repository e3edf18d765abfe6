#include "platform/classlib/Application.h"

#include "platform/classlib/Window.h"
#include "platform/controls/MenuPopup.h"
#include "platform/dialogs/MessageBox.h"

namespace terrix::platform {

Application::Application(WindowSystem& system, std::string name)
    : system_(system), name_(std::move(name)) {
    // A program's message boxes and popup menus are the platform's own.
    InstallMessageBox(system_);
    InstallMenuPopup(system_);
}

Application::~Application() {
    mainWindow_.reset();
}

bool Application::CanClose() {
    return !mainWindow_ || mainWindow_->CanClose();
}

Window* Application::MakeWindow(Window& window) {
    return window.Create() ? &window : nullptr;
}

void Application::CloseMainWindow() {
    if (!mainWindow_) {
        return;
    }
    // Reset first, so that nothing reaches the object while it is being destroyed.
    std::unique_ptr<Window> closing = std::move(mainWindow_);
    closing.reset();
    mainWindowGone_ = false;
    // Only now: a pump that takes WM_QUIT ends the program where it stands.
    system_.PostQuitMessage(0);
}

int Application::Run() {
    mainWindow_ = InitMainWindow();
    if (!mainWindow_) {
        return 1;
    }
    mainWindow_->isMainWindow_ = true;
    if (!mainWindow_->Create()) {
        mainWindow_.reset();
        mainWindowGone_ = false;
        return 1;
    }
    system_.SetMainWindow(mainWindow_->handle());
    system_.ShowWindow(mainWindow_->handle(), showCommand_);
    MSG msg;
    for (;;) {
        if (mainWindowGone_) {
            CloseMainWindow();
        }
        if (!system_.GetMessage(msg, HWND{}, 0, 0)) {
            break;
        }
        system_.TranslateMessage(msg);
        system_.DispatchMessage(msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace terrix::platform
