#pragma once

// Static text on the dialog's face, aligned by SS_LEFT, SS_CENTER or SS_RIGHT, its & mnemonic
// underlined (the dialog gives the focus to the control after it), wrapped at spaces when it
// is tall enough for more than one line. It takes no input.

#include "platform/controls/ControlWindow.h"

namespace terrix::platform {

class Static final : public ControlWindow {
  public:
    Static(WindowSystem& system, HWND hwnd, const StylePainter& look)
        : ControlWindow(system, hwnd, look) {}

  protected:
    void Paint(Painter& painter, HDC dc, const Font* font) override;
    LRESULT DialogCode() const override { return DLGC_STATIC; }
};

}  // namespace terrix::platform
