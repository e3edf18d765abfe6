#pragma once

// A list of texts, one selected or none, kept in the order the program gives (sorted only with
// LBS_SORT), with a vertical scroll bar (WS_VSCROLL), always shown and greyed when everything
// fits with LBS_DISABLENOSCROLL. The user selects by a click or a drag, Up, Down, Home, End,
// Page Up and Page Down; only those changes tell the parent LBN_SELCHANGE (with LBS_NOTIFY),
// never what the program sets. The selected item is kept in view. The wheel, the arrows, the
// track and the thumb of the bar scroll without changing the selection. Unless it has
// LBS_NOINTEGRALHEIGHT, it is made as tall as the whole rows that fit where it is created, so
// that no row shows cut.

#include <string>
#include <vector>

#include "platform/controls/ControlWindow.h"

namespace terrix::platform {

class ListBox final : public ControlWindow {
  public:
    ListBox(WindowSystem& system, HWND hwnd, const StylePainter& look)
        : ControlWindow(system, hwnd, look) {}

  protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(Painter& painter, HDC dc, const Font* font) override;
    LRESULT DialogCode() const override { return DLGC_WANTARROWS; }

  private:
    // Where the items and the bar lie in the client area, and how many items show whole.
    struct Layout {
        RECT items;
        RECT bar;  // empty without a bar
        int itemHeight = 1;
        int visible = 1;
    };
    enum class Tracking { None, Items, Bar, Thumb };

    Layout LayOut() const;
    // Shortens the window to the whole rows inside it.
    void FitWholeRows();
    int count() const { return static_cast<int>(items_.size()); }
    const std::string& itemText(int at) const { return items_[static_cast<std::size_t>(at)]; }
    int LastTop(const Layout& layout) const;
    LRESULT Insert(int at, const char* text);
    LRESULT Delete(int at);
    // The program's choice: no notification.
    LRESULT SetSelection(int index);
    // The user's choice, clamped to the items; notifies when the selection changed.
    void Select(int index);
    void ScrollTo(int top);
    void KeepInView(int index);
    void OnKeyDown(WPARAM key);
    void OnPress(POINT at);
    void OnDrag(POINT at);
    void StopTracking();

    std::vector<std::string> items_;  // Windows-1252
    int selected_ = -1;
    int top_ = 0;
    int wheelRest_ = 0;  // of a wheel turned by less than a notch
    Tracking tracking_ = Tracking::None;
    ScrollBarPart pushed_ = ScrollBarPart::None;
    int thumbGrab_ = 0;  // the pointer's distance below the thumb's top while dragging it
};

}  // namespace terrix::platform
