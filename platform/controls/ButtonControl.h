#pragma once

// What the kinds of buttons share on top of ButtonBehaviour: a press takes the focus, a click
// (by the mouse, by Space or by BM_CLICK) runs the kind's own Clicked, and every change of the
// pushed state, the focus or the enabling redraws the button.

#include "platform/controls/ButtonBehaviour.h"
#include "platform/controls/ControlWindow.h"

namespace terrix::platform {

class ButtonControl : public ControlWindow {
  protected:
    ButtonControl(WindowSystem& system, HWND hwnd, const StylePainter& look)
        : ControlWindow(system, hwnd, look), behaviour_(system) {}

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // What a click does; by default it tells the parent BN_CLICKED.
    virtual void Clicked();
    // Whether a press of the mouse gives the button the focus.
    virtual bool TakesFocusOnPress() const { return true; }
    // The button went in or came out: by default it asks for a repaint.
    virtual void PushedChanged() { Invalidate(); }
    // The check state; buttons without one answer BM_GETCHECK with BST_UNCHECKED.
    virtual bool checked() const { return false; }
    virtual void SetChecked(bool on) { (void)on; }

    bool pushed() const { return behaviour_.pushed(); }
    ButtonState State() const;

  private:
    ButtonBehaviour behaviour_;
};

}  // namespace terrix::platform
