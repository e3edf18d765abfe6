#pragma once

// An automatic check box: a click (or Space) turns its mark over, then tells the parent
// BN_CLICKED.

#include "platform/controls/ButtonControl.h"

namespace terrix::platform {

class CheckBox final : public ButtonControl {
  public:
    CheckBox(WindowSystem& system, HWND hwnd, const StylePainter& look)
        : ButtonControl(system, hwnd, look) {}

  protected:
    void Clicked() override;
    bool checked() const override { return checked_; }
    void SetChecked(bool on) override { checked_ = on; }
    void Paint(Painter& painter, HDC dc, const Font* font) override;
    LRESULT DialogCode() const override { return DLGC_BUTTON; }

  private:
    bool checked_ = false;
};

}  // namespace terrix::platform
