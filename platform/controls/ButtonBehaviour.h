#pragma once

// What every kind of button does with the mouse and the keyboard, whatever it looks like: a
// left press on it pushes it in and captures the mouse; while the button stays down it springs
// out when the pointer leaves and in again when the pointer comes back; a release on it clicks
// it. Space pushes it in and its release clicks it. Losing the focus or the capture lets it
// out without a click. The button's window draws it and acts on the click.

#include "platform/base/Types.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

class ButtonBehaviour {
  public:
    enum class Outcome {
        None,
        Redraw,   // pushed() changed
        Clicked,  // pushed() changed, and the button was clicked
    };

    explicit ButtonBehaviour(WindowSystem& system) : system_(system) {}

    // Where the button lies in its window's client area; a control's is its whole client area.
    void SetArea(const RECT& area) { area_ = area; }
    const RECT& area() const { return area_; }

    // Takes every message of the button's window and says what it did.
    Outcome OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    bool pushed() const { return pushed_; }

  private:
    bool Inside(LPARAM lParam) const;
    // Lets the button out without a click.
    Outcome Cancel(HWND hwnd);
    Outcome Push(bool pushed);

    WindowSystem& system_;
    RECT area_;
    bool pushed_ = false;
    bool tracking_ = false;  // the left button went down on it and is still down
    bool spaceDown_ = false;
};

}  // namespace terrix::platform
