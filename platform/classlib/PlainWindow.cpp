/*
 * Registers a window class that leaves its messages to the default processing, and creates an
 * untitled popup of it without an owner.
 */
#include "platform/classlib/PlainWindow.h"

namespace terrix::platform {

HWND CreatePlainWindow(WindowSystem& system, std::string_view className, int width, int height,
                       HBRUSH background) {
    WNDCLASS wc;
    wc.lpszClassName = std::string(className);
    wc.lpfnWndProc = [&system](HWND h, UINT m, WPARAM w, LPARAM l) {
        return system.DefWindowProc(h, m, w, l);
    };
    wc.hbrBackground = background;
    system.RegisterClass(wc);
    // Without WS_VISIBLE in the style the popup stays hidden.
    return system.CreateWindow(className, "", WS_POPUP, 0, 0, width, height, HWND{});
}

}  // namespace terrix::platform
