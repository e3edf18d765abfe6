#pragma once

// A button its parent draws: every paint asks the parent with WM_DRAWITEM, between BeginPaint
// and EndPaint, also while the button is disabled. A click on an enabled one tells the parent
// BN_CLICKED. It takes the focus on a press only when it is a tab stop. It is drawn at once
// when it goes in and when it comes out, so that the parent sees it pushed (ODS_SELECTED) even
// when the press and the release come together.

#include "platform/controls/ButtonControl.h"

namespace terrix::platform {

class OwnerDrawButton final : public ButtonControl {
  public:
    OwnerDrawButton(WindowSystem& system, HWND hwnd, const StylePainter& look)
        : ButtonControl(system, hwnd, look) {}

  protected:
    bool TakesFocusOnPress() const override { return (Style() & WS_TABSTOP) != 0; }
    void PushedChanged() override;
    void Paint(Painter& painter, HDC dc, const Font* font) override;
    LRESULT DialogCode() const override { return DLGC_BUTTON; }
};

}  // namespace terrix::platform
