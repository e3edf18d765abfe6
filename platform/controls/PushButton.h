#pragma once

// A push button: its label centred, drawn heavier while it is the default one, which the
// dialog moves with the focus by BM_SETSTYLE. A click tells the parent BN_CLICKED.

#include "platform/controls/ButtonControl.h"

namespace terrix::platform {

class PushButton final : public ButtonControl {
  public:
    PushButton(WindowSystem& system, HWND hwnd, const StylePainter& look);

  protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(Painter& painter, HDC dc, const Font* font) override;
    LRESULT DialogCode() const override;

  private:
    bool isDefault_;
};

}  // namespace terrix::platform
