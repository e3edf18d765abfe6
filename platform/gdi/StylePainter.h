#pragma once

// The look of the platform's controls and message boxes, held in one place: the colours, and
// how a push button, a check box, a radio button, a shade frame, an edit's border, a caption
// bar, the message boxes' icons, popup menus and the title beneath an icon are drawn. A control
// says what it is and what state it is in; this says how that looks, through a Painter.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Mnemonic.h"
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

// The sizes of a popup menu drawn in a font.
struct MenuMetrics {
    int border = 0;           // the frame and the space inside it, on each side
    int itemHeight = 0;       // of an item with text
    int separatorHeight = 0;  // of a separator
    int textLeft = 0;         // from an item's left edge to its text
    int textRight = 0;        // from the text's end to the item's right edge
};

class StylePainter {
  public:
    static constexpr int kIconSize = 32;
    // Left of a caption's text, and above and below it together.
    static constexpr int kCaptionPadding = 6;
    // How far inside a button its focus frame runs.
    static constexpr int kFocusInset = 4;
    static constexpr int kCheckSize = 13;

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
    // kIconSize square, with its top left at (x, y); the face shows at its corners.
    void Icon(Painter& painter, int x, int y, MessageIcon icon) const;

    MenuMetrics MenuMetricsFor(const Font& font) const;
    // The raised frame of a popup menu just inside `r`, with the face within.
    void MenuFrame(Painter& painter, const RECT& r) const;
    // One item in its row `r`: the text (Windows-1252) with its mnemonic underlined; in the
    // caption bar's colours while highlighted, in grey while refused.
    void MenuItem(Painter& painter, const RECT& r, const Font& font, const MnemonicText& text,
                  bool highlighted, bool grayed) const;
    // A groove across the middle of the separator's row `r`.
    void MenuSeparator(Painter& painter, const RECT& r) const;

    // The title beneath an icon, its lines (UTF-8) one under the other, centred in `box`,
    // which is filled in the caption bar's colour while the icon is active.
    void IconTitle(Painter& painter, const RECT& box, const Font& font,
                   const std::vector<std::string>& lines, bool active) const;
    // The picture of a window whose class has no icon of its own, `size` pixels square: a
    // small window with a caption bar, transparent around it.
    static IconImage WindowIcon(int size);

  private:
    // A label, greyed and etched when disabled.
    void Label(Painter& painter, const Font& font, int x, int y, std::string_view utf8,
               bool disabled) const;

    StyleColours colours_;
    IconImage exclamation_;
    IconImage stop_;
};

}  // namespace terrix::platform
