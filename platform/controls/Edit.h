#pragma once

// A one-line edit without automatic scrolling: it holds what its width shows, so a character
// that would not fit is refused with a beep and EN_MAXTEXT. A steady caret and a selection
// made by Shift with the arrows, Home and End, or by the mouse (click, drag, Shift+click);
// Backspace, Delete, Ctrl+A, and the clipboard by Ctrl+C, Ctrl+X and Ctrl+V. Every change of
// the text, by the user or by WM_SETTEXT, sends EN_UPDATE to the parent before the edit asks
// to be redrawn, and EN_CHANGE after.
//
// A paste takes the clipboard's first line. A character in it that the code page lacks, or a
// control character, refuses the whole paste with a beep; otherwise as much of it goes in as
// fits, and a beep tells that the rest was cut.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/controls/ControlWindow.h"

namespace terrix::platform {

class Edit final : public ControlWindow {
  public:
    Edit(WindowSystem& system, HWND hwnd, const StylePainter& look);

  protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(Painter& painter, HDC dc, const Font* font) override;
    LRESULT DialogCode() const override {
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    }

  private:
    std::size_t SelectionStart() const { return std::min(anchor_, caret_); }
    std::size_t SelectionEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }

    void OnKeyDown(WPARAM key, LPARAM lParam);
    void OnChar(unsigned char c);
    // Moves the caret; with `extend` the selection's other end stays where it was.
    void MoveCaret(std::size_t to, bool extend);
    // Whether a text fits the width.
    bool Fits(std::string_view ansi) const;
    // The text with the selection replaced, the caret after what went in.
    void ReplaceSelection(std::string_view with);
    // Tells the parent, then shows the new text.
    void Changed();
    void Refuse();
    void Copy();
    void Cut();
    void Paste();
    // The place between two characters nearest to x in client coordinates.
    std::size_t PlaceAt(int x) const;

    std::string text_;  // Windows-1252
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;  // the selection runs between it and the caret
    bool dragging_ = false;
};

}  // namespace terrix::platform
