#include "shell/HackWnd.h"

#include <string>

#include "platform/classlib/Application.h"

namespace terrix::shell {

using namespace platform;

HackWnd::HackWnd(Application& application, std::string_view title, HackDrawing& drawing)
    : Window(application, nullptr, std::string(title)), drawing_(drawing) {
    // Not a popup: a maximised popup takes the keyboard and the pointer, which are the
    // framework's.
    attributes().style = WS_OVERLAPPED;
    // Nothing is erased, or a paint that comes after the first rows would wipe them: the
    // window starts black, and so does each new size, until the renderer draws over it.
    background_ = HBRUSH{system().GetStockObject(NULL_BRUSH)};
    OnMessage(kStartDrawing, [this](WPARAM, LPARAM) -> LRESULT {
        // May return only when the window has gone: nothing of the object is used after it.
        drawing_.DrawInto(handle());
        return 0;
    });
    OnMessage(WM_SIZE, [this](WPARAM, LPARAM) -> LRESULT {
        drawing_.Restart();
        return 0;
    });
    OnMessage(WM_DESTROY, [this](WPARAM wParam, LPARAM lParam) {
        drawing_.Stop();
        return DefaultProcessing(WM_DESTROY, wParam, lParam);
    });
}

Window::ClassInfo HackWnd::GetClassInfo() const {
    ClassInfo info;
    info.name = std::string(kClassName);
    info.cursor = HCURSOR{};
    info.background = background_;
    return info;
}

void HackWnd::SetupWindow() {
    system().PostMessage(handle(), kStartDrawing, 0, 0);
}

}  // namespace terrix::shell
