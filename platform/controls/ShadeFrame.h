#pragma once

// A chiselled groove around a group of controls. It draws only the groove, never its inside,
// so the controls within show whichever is painted first; and its class lets the mouse pass
// through to them (WNDCLASS::mouseTransparent). It takes no input and no focus.

#include "platform/controls/ControlWindow.h"

namespace terrix::platform {

class ShadeFrame final : public ControlWindow {
  public:
    ShadeFrame(WindowSystem& system, HWND hwnd, const StylePainter& look)
        : ControlWindow(system, hwnd, look) {}

  protected:
    void Paint(Painter& painter, HDC dc, const Font* font) override;
    LRESULT DialogCode() const override { return DLGC_STATIC; }
};

}  // namespace terrix::platform
