/*
 * Passes window messages through behaviour_ first and lets its outcome drive the repaint and the
 * click, then answers the check and click messages itself and leaves the rest to ControlWindow. A
 * handler reached on the way may destroy the window, so destroyed() is asked before going on.
 */
#include "platform/controls/ButtonControl.h"

namespace terrix::platform {

LRESULT ButtonControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    behaviour_.SetArea(ClientRect());
    // The focus moves before behaviour_ sees the press; if that destroys the control, the press is
    // dropped.
    if (message == WM_LBUTTONDOWN && TakesFocusOnPress() && !FocusOnPress()) {
        return 0;
    }
    if (message == WM_ENABLE && wParam == 0) {
        // Disabling takes the mouse away without a word: the button springs out.
        behaviour_.OnMessage(hwnd(), WM_KILLFOCUS, 0, 0);
    }
    switch (behaviour_.OnMessage(hwnd(), message, wParam, lParam)) {
        case ButtonBehaviour::Outcome::None:
            break;
        case ButtonBehaviour::Outcome::Redraw:
            PushedChanged();
            if (destroyed()) {
                return 0;
            }
            break;
        case ButtonBehaviour::Outcome::Clicked:
            // The released look is asked for before Clicked runs the kind's own action.
            PushedChanged();
            if (destroyed()) {
                return 0;
            }
            Clicked();
            return 0;
    }
    switch (message) {
        case BM_CLICK:
            // BM_CLICK goes round behaviour_, so the enabled test is made here.
            if (Enabled()) {
                Clicked();
            }
            return 0;
        case BM_GETCHECK:
            return checked() ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            if (checked() != (wParam != BST_UNCHECKED)) {
                SetChecked(wParam != BST_UNCHECKED);
                Invalidate();
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
            // behaviour_ has already dealt with these, so ControlWindow does not get them.
            return 0;
        default:
            return ControlWindow::OnMessage(message, wParam, lParam);
    }
}

void ButtonControl::Clicked() {
    Notify(BN_CLICKED);
}

ButtonState ButtonControl::State() const {
    ButtonState state;
    state.pushed = pushed();
    state.disabled = !Enabled();
    state.focused = Focused();
    return state;
}

}  // namespace terrix::platform
