#include "platform/classlib/Window.h"

#include <algorithm>

#include "platform/classlib/Application.h"

namespace terrix::platform {

Window::Window(Application& application, Window* parent, std::string title)
    : application_(application),
      system_(application.system()),
      parent_(parent),
      title_(std::move(title)) {}

Window::~Window() {
    // The object is going: its handlers must not run on what is left of it.
    handlers_.clear();
    if (handle_) {
        const HWND hwnd = handle_;
        Detach();
        system_.DestroyWindow(hwnd);
    }
}

Window::ClassInfo Window::GetClassInfo() const {
    return ClassInfo{};
}

bool Window::Create() {
    if (handle_) {
        return true;
    }
    ClassInfo info = GetClassInfo();
    WNDCLASS wc;
    wc.lpszClassName = info.name;
    WindowSystem& system = system_;
    wc.lpfnWndProc = [&system](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return Procedure(system, hwnd, message, wParam, lParam);
    };
    wc.hIcon = info.icon;
    wc.hCursor = info.cursor;
    wc.hbrBackground =
        info.background ? info.background : HBRUSH{system_.GetStockObject(WHITE_BRUSH)};
    // A class is registered by the first window of it; later ones find it there.
    system_.RegisterClass(wc);
    const HWND hwnd = system_.CreateWindow(info.name, title_, attributes_.style, attributes_.x,
                                           attributes_.y, attributes_.width, attributes_.height,
                                           parent_ != nullptr ? parent_->handle() : HWND{}, this);
    if (!hwnd) {
        handle_ = HWND{};
        return false;
    }
    handle_ = hwnd;
    SetupWindow();
    return true;
}

void Window::OnMessage(UINT message, Handler handler) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const auto& h) { return h.first == message; });
    if (it != handlers_.end()) {
        it->second = std::move(handler);
    } else {
        handlers_.emplace_back(message, std::move(handler));
    }
}

LRESULT Window::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        if (isMainWindow_) {
            if (application_.CanClose()) {
                application_.CloseMainWindow();  // deletes this object
            }
        } else if (CanClose()) {
            system_.DestroyWindow(handle_);
        }
        return 0;
    }
    return system_.DefWindowProc(handle_, message, wParam, lParam);
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    for (auto& [number, handler] : handlers_) {
        if (number == message) {
            // A copy: the handler may replace itself, or delete the object.
            Handler h = handler;
            return h(wParam, lParam);
        }
    }
    return DefaultProcessing(message, wParam, lParam);
}

void Window::Detach() {
    system_.SetWindowData(handle_, nullptr);
    handle_ = HWND{};
}

LRESULT Window::Procedure(WindowSystem& system, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    auto* self = static_cast<Window*>(system.GetWindowData(hwnd));
    if (self == nullptr) {
        return system.DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (!self->handle_) {
        self->handle_ = hwnd;  // messages sent while the window is being created
    }
    if (message == WM_DESTROY) {
        // Destroyed from outside (with its parent, say): the object stays, without a window.
        // Without its window the main window object has nothing left to do: the application
        // lets it go, and only then ends the loop.
        const LRESULT result = self->Dispatch(message, wParam, lParam);
        self->Detach();
        if (self->isMainWindow_) {
            self->application_.MainWindowDestroyed();
        }
        return result;
    }
    return self->Dispatch(message, wParam, lParam);
}

}  // namespace terrix::platform
