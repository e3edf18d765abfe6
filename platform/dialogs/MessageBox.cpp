// The message box: a small window of its own with the icon, the text and an OK button, run
// modally with its own message loop until Enter, Escape or a click on OK answers it.

#include <cstdio>

#include "platform/base/CodePage.h"
#include "platform/dialogs/MessageBoxLook.h"
#include "platform/gdi/Font.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

namespace {

constexpr const char* kBoxClass = "#MessageBox";
constexpr int kFontSize = 13;

// State of one open box. It lives on RunMessageBox's stack and the window procedure reaches it
// through the window's data, so the window must be gone before that call returns. `pressed`
// decides how the button is drawn; `answered` ends the loop.
struct BoxState {
    MessageBoxLayout layout;
    const MessageBoxRequest* request = nullptr;
    bool pressed = false;
    bool answered = false;
};

// Both halves of lParam are signed: while the mouse is captured, a pointer left of the box gives a
// negative x, so 0xFFFB must read as -5 and not as 65531.
bool Inside(const RECT& r, LPARAM lParam) {
    const int x = static_cast<std::int16_t>(LOWORD(lParam));
    const int y = static_cast<std::int16_t>(HIWORD(lParam));
    return Contains(r, POINT{x, y});
}

}  // namespace

int WindowSystem::MessageBox(HWND owner, std::string_view text, std::string_view caption,
                             UINT style) {
    // The backend and the drawing use these UTF-8 texts; the window title still gets the caption
    // in its incoming encoding.
    const MessageBoxRequest request{owner, AnsiToUtf8(text), AnsiToUtf8(caption), style};
    // An answer from the backend settles the call, and no window is made.
    if (const auto answer = backend_.AnswerMessageBox(request)) {
        return *answer;
    }
    return RunMessageBox(request, caption);
}

int WindowSystem::RunMessageBox(const MessageBoxRequest& request, std::string_view title) {
    // Opened for the first box and kept for later ones. After a failure font_ stays empty, so the
    // next box tries again.
    if (!font_) {
        std::string error;
        font_ = Font::Open(kFontSize, error);
        if (!font_) {
            // Without a font the box could show nothing: say it where it can still be read.
            std::fprintf(stderr, "%s: %s (%s)\n", request.caption.c_str(), request.text.c_str(),
                         error.c_str());
            return IDOK;
        }
    }
    BoxState state;
    state.layout = LayOutMessageBox(*font_, request.caption, request.text, request.style);
    state.request = &request;

    // Registered once, so the procedure outlives this call. It captures just `this` and finds each
    // box's state through its window; a captured `state` would dangle by the next box.
    if (!FindClass(kBoxClass)) {
        WNDCLASS wc;
        wc.lpszClassName = kBoxClass;
        wc.lpfnWndProc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            auto* box = static_cast<BoxState*>(GetWindowData(hwnd));
            if (box == nullptr) {
                return DefWindowProc(hwnd, message, wParam, lParam);
            }
            auto redraw = [&] { InvalidateRect(hwnd, nullptr, false); };
            switch (message) {
                case WM_PAINT: {
                    PAINTSTRUCT ps;
                    BeginPaint(hwnd, ps);
                    if (Framebuffer* pixels = MutablePixelsOf(hwnd, nullptr)) {
                        DrawMessageBox(*pixels, *font_, box->layout, box->request->caption,
                                       box->request->style, box->pressed, true);
                    }
                    EndPaint(hwnd, ps);
                    return LRESULT{0};
                }
                case WM_KEYDOWN:
                    if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) {
                        // The flag is enough: the loop tests it after this dispatch, and the
                        // window is destroyed there.
                        box->answered = true;
                    }
                    return LRESULT{0};
                case WM_LBUTTONDOWN:
                    if (Inside(box->layout.okButton, lParam)) {
                        box->pressed = true;
                        // Capture keeps the moves and the release coming when the pointer leaves
                        // the box, and also marks that the press began on the button.
                        SetCapture(hwnd);
                        redraw();
                    }
                    return LRESULT{0};
                case WM_MOUSEMOVE:
                    // Redraws just when the pointer crosses the button's edge with the press still
                    // held.
                    if (GetCapture() == hwnd &&
                        box->pressed != Inside(box->layout.okButton, lParam)) {
                        box->pressed = !box->pressed;
                        redraw();
                    }
                    return LRESULT{0};
                case WM_LBUTTONUP:
                    if (GetCapture() == hwnd) {
                        ReleaseCapture(hwnd);
                        // Read before `pressed` is cleared. A release off the button finds it
                        // false, so the press is called off and the box stays open.
                        box->answered = box->pressed;
                        box->pressed = false;
                        redraw();
                    }
                    return LRESULT{0};
                case WM_CLOSE:
                    box->answered = true;
                    return LRESULT{0};
                default:
                    return DefWindowProc(hwnd, message, wParam, lParam);
            }
        };
        RegisterClass(wc);
    }

    // Centred on the screen, above everything else of the program.
    const RECT screen = backend_.ScreenRect();
    // On a screen 1024 wide starting at 0, a box 300 wide gets x = 362.
    const int x = screen.left + (screen.width() - state.layout.width) / 2;
    const int y = screen.top + (screen.height() - state.layout.height) / 2;
    const HWND box = CreateWindow(kBoxClass, title, WS_POPUP, x, y, state.layout.width,
                                  state.layout.height, HWND{}, &state);
    if (!box) {
        return IDOK;
    }
    const HWND owner = IsWindow(request.owner) ? request.owner : HWND{};
    // An owner that was already disabled, perhaps by another modal window, is left disabled
    // afterwards.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) {
        EnableWindow(owner, false);
    }
    ShowWindow(box, SW_SHOWNORMAL);

    MSG msg;
    bool quit = false;
    // The empty window handle takes messages for the program's other windows too, so they go on
    // painting while the box is up.
    while (!state.answered) {
        if (!GetMessage(msg, HWND{}, 0, 0)) {
            quit = true;
            break;
        }
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    // Enabled before the box is destroyed, so that the activation can return to it. A handler may
    // have destroyed the owner during the loop, hence the second IsWindow.
    if (ownerWasEnabled && IsWindow(owner)) {
        EnableWindow(owner, true);
    }
    DestroyWindow(box);
    if (owner && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
    }
    if (quit) {
        // The quit message belongs to the loop that the box interrupted.
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
    return IDOK;
}

}  // namespace terrix::platform
