/*
 * Draws a push button from its label, the shared button state and one flag of its own. That flag,
 * isDefault_, starts from the window style and afterwards follows BM_SETSTYLE; both painting and
 * the dialog code read it.
 */
#include "platform/controls/PushButton.h"

namespace terrix::platform {

PushButton::PushButton(WindowSystem& system, HWND hwnd, const StylePainter& look)
    : ButtonControl(system, hwnd, look),
      isDefault_((system.GetStyle(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {}

LRESULT PushButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BM_SETSTYLE) {
        const bool isDefault = (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // Only a real change asks for a repaint, so setting the same style again draws nothing.
        if (isDefault != isDefault_) {
            isDefault_ = isDefault;
            Invalidate();
        }
        return 0;
    }
    return ButtonControl::OnMessage(message, wParam, lParam);
}

void PushButton::Paint(Painter& painter, HDC, const Font* font) {
    const RECT r = ClientRect();
    if (font == nullptr) {
        look().Face(painter, r);
        return;
    }
    ButtonState state = State();
    state.isDefault = isDefault_;
    const ControlLabel label = Label();
    look().PushButton(painter, r, *font, label.text(), state);
}

LRESULT PushButton::DialogCode() const {
    return DLGC_BUTTON | (isDefault_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

}  // namespace terrix::platform
