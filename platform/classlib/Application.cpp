#include "platform/classlib/Application.h"

#include "platform/classlib/Window.h"
#include "platform/dialogs/MessageBox.h"

namespace terrix::platform {

Application::Application(WindowSystem& system, std::string name)
    : system_(system), name_(std::move(name)) {
    // A program's message boxes are the platform's own.
    InstallMessageBox(system_);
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
    // Reset first, so that nothing reaches the object while it is being destroyed.
    std::unique_ptr<Window> closing = std::move(mainWindow_);
    closing.reset();
}

int Application::Run() {
    mainWindow_ = InitMainWindow();
    if (!mainWindow_) {
        return 1;
    }
    mainWindow_->isMainWindow_ = true;
    if (!mainWindow_->Create()) {
        mainWindow_.reset();
        return 1;
    }
    if (mainWindow_) {
        system_.ShowWindow(mainWindow_->handle(), showCommand_);
    }
    MSG msg;
    while (system_.GetMessage(msg, HWND{}, 0, 0)) {
        system_.TranslateMessage(msg);
        system_.DispatchMessage(msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace terrix::platform
