#pragma once

// The look of the platform's controls and message boxes, held in one place: the colours, and
// how a push button, a check box, a radio button, a shade frame, an edit's border, a caption
// bar and the message boxes' icons are drawn. A control says what it is and what state it is
// in; this says how that looks, through a Painter.

#include <string_view>

#include "platform/base/Types.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/IconImage.h"
#include "platform/gdi/Painter.h"

namespace terrix::platform {

struct StyleColours {
    COLORREF face = RGB(192, 192, 192);  // of buttons and dialogs
    COLORREF highlight = RGB(255, 255, 255);
    COLORREF shadow = RGB(128, 128, 128);
    COLORREF frame = RGB(0, 0, 0);
    COLORREF text = RGB(0, 0, 0);
    COLORREF window = RGB(255, 255, 255);  // inside edits and check boxes
    COLORREF captionBar = RGB(0, 0, 128);
    COLORREF captionText = RGB(255, 255, 255);
};

struct ButtonState {
    bool isDefault = false;  // answers Enter
    bool pushed = false;
    bool disabled = false;
    bool focused = false;
};

enum class MessageIcon { Exclamation, Stop };

class StylePainter {
  public:
    static constexpr int kIconSize = 32;
    // Left of a caption's text, and above and below it together.
    static constexpr int kCaptionPadding = 6;
    // How far inside a button its focus frame runs.
    static constexpr int kFocusInset = 4;
    static constexpr int kCheckSize = 13;
    // How wide the modal frame of a dialog is.
    static constexpr int kDialogFrameWidth = 4;

    StylePainter();

    const StyleColours& colours() const { return colours_; }

    // The label is centred and moves one pixel down and right while the button is pushed.
    void PushButton(Painter& painter, const RECT& r, const Font& font, std::string_view label,
                    const ButtonState& state) const;
    // The square of a check box, kCheckSize wide, with its top left at (x, y).
    void CheckBox(Painter& painter, int x, int y, bool checked, bool disabled) const;
    // The circle of a radio button, kCheckSize wide, with its top left at (x, y).
    void RadioButton(Painter& painter, int x, int y, bool checked, bool disabled) const;
    // A groove around a group of controls.
    void ShadeFrame(Painter& painter, const RECT& r) const;
    // The sunken border, two pixels wide, just inside an edit's rectangle.
    void EditBorder(Painter& painter, const RECT& r) const;
    // The bar with the caption's text at its left, cut at the bar's end.
    void Caption(Painter& painter, const RECT& bar, const Font& font, std::string_view utf8) const;
    // The modal frame of a dialog, kDialogFrameWidth wide just inside `r`; what lies within it
    // is the dialog's to fill.
    void DialogFrame(Painter& painter, const RECT& r) const;
    // The close box at the end of a dialog's caption bar: a small button with a cross on it,
    // moved one pixel down and right while pushed.
    void CloseBox(Painter& painter, const RECT& r, bool pushed) const;
    // kIconSize square, with its top left at (x, y); the face shows at its corners.
    void Icon(Painter& painter, int x, int y, MessageIcon icon) const;

  private:
    // A label, greyed and etched when disabled.
    void Label(Painter& painter, const Font& font, int x, int y, std::string_view utf8,
               bool disabled) const;

    StyleColours colours_;
    IconImage exclamation_;
    IconImage stop_;
};

}  // namespace terrix::platform
