#pragma once

// The application object of the class library: it creates the main window and runs the
// message loop until WM_QUIT. The quit comes only once the main window object has gone, on
// every path, so that what its destruction does (the hook removed, the configuration
// written) is done before any pump can end the program. It makes the window system show the
// platform's message boxes and popup menus.

#include <memory>
#include <string>

#include "platform/base/Types.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

class Window;

class Application {
  public:
    Application(WindowSystem& system, std::string name);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    WindowSystem& system() { return system_; }
    const std::string& name() const { return name_; }

    // How the main window is first shown.
    void SetShowCommand(int command) { showCommand_ = command; }
    // Creates and shows the main window, then dispatches messages until WM_QUIT; returns the
    // exit code the quit message carries, or 1 when the main window could not be created.
    int Run();

    Window* mainWindow() { return mainWindow_.get(); }
    // Whether the application may close; asked when the main window is closed.
    virtual bool CanClose();
    // Creates the window of `window`; returns it, or null when creation failed.
    Window* MakeWindow(Window& window);
    // Destroys the main window object, which destroys its window, then ends the loop.
    void CloseMainWindow();

  protected:
    virtual std::unique_ptr<Window> InitMainWindow() = 0;

  private:
    friend class Window;
    // The main window's window was destroyed from outside the object: the object goes when
    // the loop has control again, since its handlers may still be on the stack.
    void MainWindowDestroyed() { mainWindowGone_ = true; }

    WindowSystem& system_;
    std::string name_;
    int showCommand_ = SW_SHOWNORMAL;
    std::unique_ptr<Window> mainWindow_;
    bool mainWindowGone_ = false;
};

// An application without a main window, for dialogs opened over an owner of their own: the
// pictures of dialogs, their tests and benchmarks.
class NoMainWindow : public Application {
  public:
    using Application::Application;

  protected:
    std::unique_ptr<Window> InitMainWindow() override { return nullptr; }
};

}  // namespace terrix::platform
