/*
 * Turns the messages of a button's window into an outcome for its owner, which does the drawing
 * and the clicking. A press by mouse sets tracking_, one by Space sets spaceDown_; each is refused
 * while the other is active, so the two never overlap. Changes of the pushed look go through Push,
 * except on the release of Space, and Cancel ends either kind of press.
 */
#include "platform/controls/ButtonBehaviour.h"

#include <cstdint>

namespace terrix::platform {

bool ButtonBehaviour::Inside(LPARAM lParam) const {
    // Coordinates are signed: with the mouse captured, a pointer just left of the client area
    // arrives as 0xFFFF and must read as -1, not 65535.
    const int x = static_cast<std::int16_t>(LOWORD(lParam));
    const int y = static_cast<std::int16_t>(HIWORD(lParam));
    return Contains(area_, POINT{x, y});
}

ButtonBehaviour::Outcome ButtonBehaviour::Push(bool pushed) {
    // Mouse moves that do not cross the edge, and the repeats of a held Space, end here without a
    // repaint.
    if (pushed == pushed_) {
        return Outcome::None;
    }
    pushed_ = pushed;
    return Outcome::Redraw;
}

ButtonBehaviour::Outcome ButtonBehaviour::Cancel(HWND hwnd) {
    // A capture that another window has taken is left alone.
    if (tracking_ && system_.GetCapture() == hwnd) {
        system_.ReleaseCapture(hwnd);
    }
    tracking_ = false;
    spaceDown_ = false;
    return Push(false);
}

ButtonBehaviour::Outcome ButtonBehaviour::OnMessage(HWND hwnd, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            if (!Inside(lParam) || spaceDown_) {
                return Outcome::None;
            }
            tracking_ = true;
            system_.SetCapture(hwnd);
            return Push(true);
        case WM_MOUSEMOVE:
            if (!tracking_) {
                return Outcome::None;
            }
            if (system_.GetCapture() != hwnd) {
                return Cancel(hwnd);  // someone else took the mouse
            }
            return Push(Inside(lParam));
        case WM_LBUTTONUP: {
            if (!tracking_) {
                return Outcome::None;
            }
            // Decided before Cancel, which gives up the capture this depends on.
            const bool click = system_.GetCapture() == hwnd && Inside(lParam);
            const Outcome out = Cancel(hwnd);
            return click ? Outcome::Clicked : out;
        }
        case WM_KEYDOWN:
            if (wParam != VK_SPACE || tracking_) {
                return Outcome::None;
            }
            spaceDown_ = true;
            return Push(true);
        case WM_KEYUP:
            if (wParam != VK_SPACE || !spaceDown_) {
                return Outcome::None;
            }
            spaceDown_ = false;
            // Set directly, because Clicked already tells the owner that the look changed.
            pushed_ = false;
            return Outcome::Clicked;
        case WM_KILLFOCUS:
            return Cancel(hwnd);
        default:
            return Outcome::None;
    }
}

}  // namespace terrix::platform
