#pragma once

// Where a user's hand goes on the headless screen: the items of the popup menu open now, the
// innermost dialog and its controls, the rows of a list box; and the key that types a
// character. Scripted sessions and the tests' drivers look their targets up here when their
// steps run, so they find the windows where they are then.

#include <optional>
#include <string_view>

#include "platform/base/Types.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// The place on the screen of the open popup's item with this text (Windows-1252, with or
// without its & marker) or this id; none when no popup is open or it holds no such item.
std::optional<RECT> MenuItemOnScreen(const WindowSystem& system, std::string_view text);
std::optional<RECT> MenuItemOnScreen(const WindowSystem& system, WPARAM id);

// The innermost modal window running (a dialog or a message box), or else the active window.
HWND InnermostDialog(const WindowSystem& system);

// Where a window lies on the screen: a top-level window's client area (its icon while it is
// iconic), a child's rectangle moved out through its parents; none for no window.
std::optional<RECT> WindowOnScreen(const WindowSystem& system, HWND hwnd);

// The point a click on row `index` of a list box hits, as the list is scrolled now; none when
// that row is not shown.
std::optional<POINT> ListRowOnScreen(WindowSystem& system, HWND list, int index);

// The key that types a character of the code page on a plain keyboard: letters and digits
// have their own, everything else is a key of no name with the character; capitals need
// Shift.
struct TypingKey {
    WPARAM virtualKey = 0;
    bool shift = false;
};
TypingKey KeyTyping(BYTE character);

}  // namespace terrix::platform
