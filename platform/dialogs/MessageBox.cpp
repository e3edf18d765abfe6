#include "platform/dialogs/MessageBox.h"

#include <cstdio>
#include <string>

#include "platform/controls/ButtonBehaviour.h"
#include "platform/dialogs/MessageBoxLook.h"
#include "platform/dialogs/RunModal.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/StylePainter.h"

namespace terrix::platform {
namespace {

constexpr const char* kBoxClass = "#MessageBox";

struct BoxState {
    BoxState(WindowSystem& system, const MessageBoxRequest& r, const Font& f)
        : request(r), font(f), ok(system) {}

    const MessageBoxRequest& request;
    const Font& font;
    MessageBoxLayout layout;
    StylePainter look;
    ButtonBehaviour ok;
    bool answered = false;
};

LRESULT BoxProcedure(WindowSystem& system, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = static_cast<BoxState*>(system.GetWindowData(hwnd));
    if (box == nullptr) {
        return system.DefWindowProc(hwnd, message, wParam, lParam);
    }
    const ButtonBehaviour::Outcome ok = box->ok.OnMessage(hwnd, message, wParam, lParam);
    if (ok == ButtonBehaviour::Outcome::Clicked) {
        box->answered = true;
    }
    if (ok != ButtonBehaviour::Outcome::None) {
        system.InvalidateRect(hwnd, nullptr, false);
    }
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            system.BeginPaint(hwnd, ps);
            Painter painter(system.TargetOf(ps.hdc));
            DrawMessageBox(painter, box->look, box->font, box->layout, box->request.caption,
                           box->request.style, box->ok.pushed(), true);
            system.EndPaint(hwnd, ps);
            return 0;
        }
        case WM_KEYDOWN:
            // The OK button is the default one and the only one: it answers both.
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                box->answered = true;
            }
            return 0;
        case WM_KEYUP:
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            return 0;
        case WM_CLOSE:
            box->answered = true;
            return 0;
        default:
            return system.DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void InstallMessageBox(WindowSystem& system) {
    system.SetMessageBoxRunner(&RunMessageBox);
}

int RunMessageBox(WindowSystem& system, const MessageBoxRequest& request, std::string_view title) {
    std::string error;
    const Font* font = system.DialogFont(error);
    if (font == nullptr) {
        // Without a font the box could show nothing: say it where it can still be read.
        std::fprintf(stderr, "%s: %s (%s)\n", request.caption.c_str(), request.text.c_str(),
                     error.c_str());
        return IDOK;
    }
    BoxState state(system, request, *font);
    state.layout = LayOutMessageBox(*font, request.caption, request.text, request.style);
    state.ok.SetArea(state.layout.okButton);

    // A class is registered by the first box of a window system; later ones find it there.
    WNDCLASS wc;
    wc.lpszClassName = kBoxClass;
    wc.lpfnWndProc = [&system](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return BoxProcedure(system, hwnd, message, wParam, lParam);
    };
    system.RegisterClass(wc);

    // Centred on the screen, above everything else of the program.
    const RECT screen = system.backend().ScreenRect();
    const int x = screen.left + (screen.width() - state.layout.width) / 2;
    const int y = screen.top + (screen.height() - state.layout.height) / 2;
    const HWND box = system.CreateWindow(kBoxClass, title, WS_POPUP, x, y, state.layout.width,
                                         state.layout.height, HWND{}, &state);
    if (!box) {
        return IDOK;
    }
    RunModal(system, box, request.owner, [&] { return state.answered; });
    return IDOK;
}

}  // namespace terrix::platform
