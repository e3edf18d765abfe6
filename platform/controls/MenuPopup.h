#pragma once

// The popup menu: a small window of its own above everything, listing a menu's items, run
// modally until an item is chosen or the menu is closed. The mouse highlights what it passes
// over and a release on an item chooses it; a press outside closes the menu and goes on to
// the window beneath. Up and Down move the highlight (round from the last item to the first,
// past separators), Enter chooses, Escape closes, and an item's & letter chooses it. The window
// system's TrackPopupMenu reaches it through the runner that InstallMenuPopup installs.

#include <optional>
#include <vector>

#include "platform/base/Types.h"
#include "platform/controls/ControlWindow.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StylePainter.h"
#include "platform/system/Menu.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// Makes `system` show its popup menus; Application does it for every program.
void InstallMenuPopup(WindowSystem& system);

class MenuPopup {
  public:
    static constexpr const char* kClassName = "#MenuPopup";

    // Shows the menu and waits; returns the id of the item chosen, or 0 when it was closed.
    // Without the dialog font or without items nothing is shown and nothing chosen.
    static WPARAM Run(WindowSystem& system, const MenuRequest& request);
    // The popup open now (the innermost one), or null.
    static const MenuPopup* Open(const WindowSystem& system);

    MenuPopup(const MenuPopup&) = delete;
    MenuPopup& operator=(const MenuPopup&) = delete;

    HWND handle() const { return hwnd_; }
    const std::vector<MenuItem>& items() const { return items_; }
    // The item highlighted, -1 for none.
    int highlighted() const { return highlighted_; }
    // Where an item lies on the screen; empty when there is no such item.
    RECT ItemOnScreen(int index) const;

  private:
    MenuPopup(WindowSystem& system, const MenuRequest& request, const Font& font,
              std::vector<MenuItem> items);

    static LRESULT Procedure(WindowSystem& system, HWND hwnd, UINT message, WPARAM wParam,
                             LPARAM lParam);
    WPARAM Loop();
    void LayOut();
    RECT Place() const;
    void Paint();
    void Highlight(int index);
    // The item under a point of the screen, -1 for none.
    int ItemAt(POINT screen) const;
    // The next item that is not a separator, going `direction` from `from` (-1: from the
    // edge), round at the ends; -1 when there is none.
    int Step(int from, int direction) const;
    void Choose(int index);
    void OnKey(const MSG& msg);
    void OnMouse(const MSG& msg);

    WindowSystem& system_;
    MenuRequest request_;
    const Font& font_;
    StylePainter look_;
    // A copy: the menu may change, or go, while it is shown.
    std::vector<MenuItem> items_;
    std::vector<ControlLabel> labels_;
    std::vector<char> keys_;  // each item's mnemonic, 0 for none
    std::vector<RECT> rows_;  // in the popup's own coordinates
    SIZE size_;
    RECT screenRect_;
    HWND hwnd_;
    int highlighted_ = -1;
    bool done_ = false;
    WPARAM chosen_ = 0;
    std::optional<MSG> passOn_;  // a press outside, for the window beneath
};

}  // namespace terrix::platform
