// The desktop backend's smoke test: a full-screen popup painted pixel by pixel through the
// brush path, one row per pump, in a diagonal rainbow whose hues move on with every scan.
// The first key press, click or real mouse move hides it and ends the program.

#include <cstdio>
#include <string>

#include "platform/backends/x11/DesktopBackend.h"
#include "platform/classlib/MessagePump.h"
#include "platform/system/WindowSystem.h"

using namespace terrix::platform;

namespace {

// A fully saturated colour on a hue circle of 1536 steps.
COLORREF HueColour(int hue) {
    const int h = ((hue % 1536) + 1536) % 1536;
    const auto up = static_cast<BYTE>(h % 256);
    const auto down = static_cast<BYTE>(255 - h % 256);
    switch (h / 256) {
        case 0:
            return RGB(255, up, 0);
        case 1:
            return RGB(down, 255, 0);
        case 2:
            return RGB(0, 255, up);
        case 3:
            return RGB(0, down, 255);
        case 4:
            return RGB(up, 0, 255);
        default:
            return RGB(255, 0, down);
    }
}

}  // namespace

int main() {
    std::string error;
    auto backend = DesktopBackend::Open(error);
    if (!backend) {
        std::fprintf(stderr, "platform-demo: %s\n", error.c_str());
        return 1;
    }
    WindowSystem system(*backend);

    bool done = false;
    bool moved = false;
    LPARAM lastMove = 0;
    WNDCLASS wc;
    wc.lpszClassName = "PlatformDemo";
    wc.hbrBackground = HBRUSH(system.GetStockObject(NULL_BRUSH));
    wc.lpfnWndProc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        switch (message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
                done = true;
                return 0;
            case WM_MOUSEMOVE:
                // The first move only records where the pointer is: a window over the
                // whole screen is told of no move before the pointer's own.
                done = done || (moved && lParam != lastMove);
                moved = true;
                lastMove = lParam;
                return 0;
            default:
                return system.DefWindowProc(hwnd, message, wParam, lParam);
        }
    };
    system.RegisterClass(wc);
    const HWND hwnd =
        system.CreateWindow("PlatformDemo", "Platform demo", WS_POPUP, 0, 0, 1, 1, HWND{});
    system.ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    system.SetCapture(hwnd);

    RECT client;
    system.GetClientRect(hwnd, client);
    const HDC dc = system.GetDC(hwnd);
    const HGDIOBJ oldPen = system.SelectObject(dc, system.GetStockObject(NULL_PEN));

    const std::int64_t start = backend->NowMicros();
    long rows = 0;
    for (int scan = 0; !done; ++scan) {
        for (int y = client.top; y < client.bottom && !done; ++y, ++rows) {
            for (int x = client.left; x < client.right; ++x) {
                const HBRUSH brush = system.CreateSolidBrush(HueColour(x + y + scan * 96));
                const HGDIOBJ old = system.SelectObject(dc, brush);
                system.Rectangle(dc, x, y, x + 2, y + 2);
                system.SelectObject(dc, old);
                system.DeleteObject(brush);
            }
            PumpMessages(system);
        }
    }
    const double seconds = static_cast<double>(backend->NowMicros() - start) / 1e6;

    system.SelectObject(dc, oldPen);
    system.ReleaseDC(hwnd, dc);
    system.ReleaseCapture(hwnd);
    system.ShowWindow(hwnd, SW_HIDE);
    system.DestroyWindow(hwnd);
    std::printf("%ld rows of %d pixels in %.1f s: %.0f rows/s\n", rows, client.right - client.left,
                seconds, seconds > 0 ? static_cast<double>(rows) / seconds : 0.0);
    return 0;
}
