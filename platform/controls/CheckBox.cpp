/*
 * Keeps the check mark's state and draws it with the label, or a bare face when there is no dialog
 * font.
 */
#include "platform/controls/CheckBox.h"

namespace terrix::platform {

// The mark changes before the parent is told, so a BM_GETCHECK from its handler reads the new
// state.
void CheckBox::Clicked() {
    checked_ = !checked_;
    Invalidate();
    Notify(BN_CLICKED);
}

void CheckBox::Paint(Painter& painter, HDC, const Font* font) {
    const RECT r = ClientRect();
    if (font == nullptr) {
        look().Face(painter, r);
        return;
    }
    const ControlLabel label = Label();
    look().CheckButton(painter, r, *font, label.text(), false, checked_, State());
}

}  // namespace terrix::platform
