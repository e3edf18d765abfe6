#pragma once

// The look of the platform's controls and message boxes, held in one place: the colours, and
// how a push button, a check box, a radio button, a shade frame, static text, an edit, a list
// box with its scroll bar, a caption bar, the message boxes' icons, popup menus and the title
// beneath an icon are drawn. A control says what it is and what state it is in; this says how
// that looks, through a Painter.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
    COLORREF selection = RGB(0, 0, 128);  // behind selected text and list items
    COLORREF selectionText = RGB(255, 255, 255);
    COLORREF scrollTrack = RGB(224, 224, 224);
};

// A label's text and the character its & mnemonic underlines, as a range of its bytes.
struct LabelText {
    static constexpr std::size_t npos = std::string_view::npos;
    // A label without a mnemonic, from any kind of text.
    LabelText(std::string_view text) : utf8(text) {}
    LabelText(const char* text) : utf8(text) {}
    LabelText(const std::string& text) : utf8(text) {}
    LabelText(std::string_view text, std::size_t at, std::size_t length)
        : utf8(text), underlineAt(at), underlineLength(length) {}

    std::string_view utf8;
    std::size_t underlineAt = npos;
    std::size_t underlineLength = 0;
};

enum class TextAlign { Left, Center, Right };

// An edit as it is to be shown; the offsets are byte offsets in `utf8`.
struct EditLook {
    std::string_view utf8;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
    std::size_t caret = 0;
    bool focused = false;  // only a focused edit shows its caret and selection
    bool disabled = false;
};

// The parts of a vertical scroll bar, in the coordinates its rectangle was given in.
struct ScrollBarParts {
    RECT upArrow;
    RECT downArrow;
    RECT track;  // between the arrows
    RECT thumb;  // empty when the bar is greyed: everything fits
};
enum class ScrollBarPart { None, UpArrow, DownArrow, PageUp, PageDown, Thumb };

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
    // How wide the modal frame of a dialog is.
    static constexpr int kDialogFrameWidth = 4;

    StylePainter();

    const StyleColours& colours() const { return colours_; }

    // The label is centred and moves one pixel down and right while the button is pushed.
    void PushButton(Painter& painter, const RECT& r, const Font& font, const LabelText& label,
                    const ButtonState& state) const;
    // The square of a check box, kCheckSize wide, with its top left at (x, y); its inside is
    // the face while it is pushed or disabled. At a scale of 2 each of its pixels is a square
    // of two by two, and so on.
    void CheckBox(Painter& painter, int x, int y, bool checked, bool disabled, bool pushed = false,
                  int scale = 1) const;
    // The circle of a radio button, kCheckSize wide, with its top left at (x, y).
    void RadioButton(Painter& painter, int x, int y, bool checked, bool disabled,
                     bool pushed = false, int scale = 1) const;
    // How much larger the marks of check boxes and radio buttons are drawn beside text of
    // this font: they grow with the density, as the text does.
    static int MarkScale(const Font& font);
    // Between the mark of a check box or radio button and its label.
    static constexpr int kCheckGap = 4;
    // Where the label of a push button, and of a check box or radio button, is drawn inside
    // the control's rectangle `r`: a label wider than this is cut.
    static RECT PushButtonTextArea(const RECT& r);
    static RECT CheckButtonTextArea(const RECT& r, const Font& font);
    // A groove around a group of controls.
    void ShadeFrame(Painter& painter, const RECT& r) const;
    // The sunken border, two pixels wide, just inside an edit's rectangle.
    void EditBorder(Painter& painter, const RECT& r) const;

    // The dialog's face, behind controls that are not filled with anything else.
    void Face(Painter& painter, const RECT& r) const;
    // One line of a label with its top left at (x, y): its mnemonic underlined, greyed and
    // etched when disabled.
    void Text(Painter& painter, const Font& font, int x, int y, const LabelText& label,
              bool disabled) const;
    // A check box or a radio button filling `r`: the mark at the left, vertically centred, the
    // label beside it, and the focus dots around the label.
    void CheckButton(Painter& painter, const RECT& r, const Font& font, const LabelText& label,
                     bool radio, bool checked, const ButtonState& state) const;
    // Static text on the face: one line, or wrapped at spaces when `r` is tall enough for two.
    void StaticText(Painter& painter, const RECT& r, const Font& font, const LabelText& label,
                    TextAlign align, bool disabled) const;

    // An edit filling `r`: its border, its inside, its text on one line from the left of
    // EditTextArea, the selection and a steady caret.
    void Edit(Painter& painter, const RECT& r, const Font& font, const EditLook& edit) const;
    // Where an edit's text goes inside its rectangle; text wider than this does not fit.
    static RECT EditTextArea(const RECT& r);
    // How wide the caret is, right of the place it marks (inside EditTextArea's right edge).
    static constexpr int kCaretWidth = 1;

    // A list box filling `r`: its border and its inside; the items and the bar come on top.
    void ListBoxFrame(Painter& painter, const RECT& r) const;
    // Where a list box's items and its scroll bar go inside its rectangle.
    static RECT ListBoxInside(const RECT& r);
    // One item of a list box; `focused`: the dots of the list's focus around it.
    void ListBoxItem(Painter& painter, const RECT& item, const Font& font, std::string_view utf8,
                     bool selected, bool focused, bool disabled) const;
    // The width of a vertical scroll bar beside text of this font.
    static int ScrollBarWidth(const Font& font);
    // The parts of a vertical scroll bar in `bar` showing `visible` of `count` items from
    // `first` on; greyed (no thumb) when everything fits.
    static ScrollBarParts LayOutScrollBar(const RECT& bar, int first, int visible, int count);
    // `pushed`: the part held down by the mouse, drawn pushed in.
    void ScrollBar(Painter& painter, const RECT& bar, const ScrollBarParts& parts,
                   ScrollBarPart pushed, bool disabled) const;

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

    MenuMetrics MenuMetricsFor(const Font& font) const;
    // The raised frame of a popup menu just inside `r`, with the face within.
    void MenuFrame(Painter& painter, const RECT& r) const;
    // One item in its row `r`, its mnemonic underlined: in the caption bar's colours while
    // highlighted, in grey while refused.
    void MenuItem(Painter& painter, const RECT& r, const Font& font, const LabelText& label,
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
    // A label without a mnemonic, greyed and etched when disabled.
    void Label(Painter& painter, const Font& font, int x, int y, std::string_view utf8,
               bool disabled) const {
        Text(painter, font, x, y, LabelText(utf8), disabled);
    }
    // One line of text in one colour, its mnemonic underlined.
    void Line(Painter& painter, const Font& font, int x, int y, const LabelText& label,
              COLORREF colour) const;
    // A triangle pointing up or down, centred in `r`.
    void Arrow(Painter& painter, const RECT& r, bool up, bool disabled) const;

    StyleColours colours_;
    IconImage exclamation_;
    IconImage stop_;
};

}  // namespace terrix::platform
