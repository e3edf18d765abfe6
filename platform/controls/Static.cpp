/*
 * Paints a label, taking the alignment from the window style and the greyed look from the enabled
 * state.
 */
#include "platform/controls/Static.h"

namespace terrix::platform {

void Static::Paint(Painter& painter, HDC, const Font* font) {
    const RECT r = ClientRect();
    if (font == nullptr) {
        look().Face(painter, r);
        return;
    }
    // SS_LEFT is zero, so left is what remains when neither comparison matches.
    const DWORD align = Style() & (SS_CENTER | SS_RIGHT);
    const TextAlign how = align == SS_CENTER  ? TextAlign::Center
                          : align == SS_RIGHT ? TextAlign::Right
                                              : TextAlign::Left;
    const ControlLabel label = Label();
    look().StaticText(painter, r, *font, label.text(), how, !Enabled());
}

}  // namespace terrix::platform
