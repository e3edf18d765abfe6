#pragma once

// An automatic radio button: a click (or Space) turns it on and the other radio buttons of its
// group off, then tells the parent BN_CLICKED. A group runs from the nearest sibling at or
// before it with WS_GROUP (or the first sibling) up to the next sibling with WS_GROUP.

#include <vector>

#include "platform/controls/ButtonControl.h"

namespace terrix::platform {

class RadioButton final : public ButtonControl {
  public:
    RadioButton(WindowSystem& system, HWND hwnd, const StylePainter& look)
        : ButtonControl(system, hwnd, look) {}

    // Whether a window is a radio button of either class.
    static bool IsRadioButton(const WindowSystem& system, HWND hwnd);
    // The radio buttons of the group `hwnd` belongs to, in sibling order.
    static std::vector<HWND> GroupOf(const WindowSystem& system, HWND hwnd);

  protected:
    void Clicked() override;
    bool checked() const override { return checked_; }
    void SetChecked(bool on) override { checked_ = on; }
    void Paint(Painter& painter, HDC dc, const Font* font) override;
    LRESULT DialogCode() const override { return DLGC_BUTTON | DLGC_RADIOBUTTON; }

  private:
    bool checked_ = false;
};

}  // namespace terrix::platform
