#pragma once

// What every dialog control shares: an object made at its window's WM_CREATE and freed after
// its WM_DESTROY, messages handed to it, notifications to its parent, its text in the window's
// title, painting through the dialog font, and the common answers to the focus, enabling and
// text messages.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Types.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/StylePainter.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// A control's text with & markers, as it is drawn: in UTF-8, with the underlined character.
struct ControlLabel {
    std::string utf8;
    std::size_t underlineAt = LabelText::npos;
    std::size_t underlineLength = 0;

    static ControlLabel Of(std::string_view ansi);
    LabelText text() const { return LabelText(utf8, underlineAt, underlineLength); }
};

class ControlWindow {
  public:
    using Factory = std::unique_ptr<ControlWindow> (*)(WindowSystem& system, HWND hwnd,
                                                       const StylePainter& look);

    // The window procedure of every control class. The object outlives its window for as long
    // as one of its messages is still being handled: a parent may destroy the dialog from
    // inside a notification, and the control's handler still returns through its own code.
    static LRESULT Procedure(WindowSystem& system, const StylePainter& look, Factory make,
                             HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    virtual ~ControlWindow() = default;
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    // WM_GETTEXT's copy: at most size - 1 bytes and the NUL; returns the bytes copied.
    static LRESULT CopyText(std::string_view text, WPARAM size, LPARAM buffer);

  protected:
    ControlWindow(WindowSystem& system, HWND hwnd, const StylePainter& look)
        : system_(system), hwnd_(hwnd), look_(look) {}

    // Handles what no control handles itself: painting through Paint, redrawing on enabling
    // and on the focus, the text, the dialog code.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole control; `font` is null when there is no dialog font.
    virtual void Paint(Painter& painter, HDC dc, const Font* font) = 0;
    virtual LRESULT DialogCode() const = 0;

    WindowSystem& system() const { return system_; }
    HWND hwnd() const { return hwnd_; }
    const StylePainter& look() const { return look_; }
    // Whether the window has gone during a message its parent handled: the handler stops.
    bool destroyed() const { return destroyed_; }

    // Sends WM_COMMAND with the notification to the parent; false when the control was
    // destroyed meanwhile.
    bool Notify(WORD code);
    // Asks for a repaint of this control alone, without erasing.
    void Invalidate();
    RECT ClientRect() const;
    DWORD Style() const { return system_.GetStyle(hwnd_); }
    bool Enabled() const { return system_.IsWindowEnabled(hwnd_); }
    bool Focused() const { return system_.GetFocus() == hwnd_; }
    // A press on the control gives it the focus; false when the control was destroyed
    // meanwhile (by a handler of the focus change).
    bool FocusOnPress();
    // The dialog font, null when there is none.
    const Font* DialogFont() const;
    // The window's text with its & marker, in UTF-8, for drawing.
    ControlLabel Label() const { return ControlLabel::Of(system_.GetWindowText(hwnd_)); }

  private:
    WindowSystem& system_;
    HWND hwnd_;
    const StylePainter& look_;
    int depth_ = 0;  // messages of this control being handled, nested
    bool destroyed_ = false;
};

}  // namespace terrix::platform
