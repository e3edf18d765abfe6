#pragma once

// The window object of the class library: a window with handlers chosen by message number.
// Destroying the object destroys its window.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Types.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

class Application;

class Window {
  public:
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

    // `parent` may be null. The title is Windows-1252 bytes.
    Window(Application& application, Window* parent, std::string title);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND handle() const { return handle_; }
    Application& application() { return application_; }
    WindowSystem& system() { return system_; }

    // Creates the window; SetupWindow runs once its handle exists. False when it could not be
    // created.
    bool Create();
    // Whether the window may be closed; asked before a close destroys it.
    virtual bool CanClose() { return true; }

    // What the window is made with; set before Create.
    struct Attributes {
        DWORD style = WS_OVERLAPPEDWINDOW;
        int x = CW_USEDEFAULT;
        int y = CW_USEDEFAULT;
        int width = CW_USEDEFAULT;
        int height = CW_USEDEFAULT;
    };
    Attributes& attributes() { return attributes_; }

  protected:
    struct ClassInfo {
        std::string name = "TerrixWindow";
        HICON icon;
        HCURSOR cursor;
        HBRUSH background;  // none: the white stock brush
    };
    virtual ClassInfo GetClassInfo() const;
    // Runs after the window handle exists.
    virtual void SetupWindow() {}
    // What a message gets that has no handler, or whose handler passes it on.
    virtual LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);

    // Registers the handler of one message; a later registration replaces an earlier one.
    void OnMessage(UINT message, Handler handler);

  private:
    friend class Application;
    // A dialog's window is the dialogs level's; the object takes its handle and handlers.
    friend class Dialog;
    static LRESULT Procedure(WindowSystem& system, HWND hwnd, UINT message, WPARAM wParam,
                             LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Detach();

    Application& application_;
    WindowSystem& system_;
    Window* parent_;
    std::string title_;
    Attributes attributes_;
    HWND handle_;
    std::vector<std::pair<UINT, Handler>> handlers_;
    bool isMainWindow_ = false;
};

}  // namespace terrix::platform
