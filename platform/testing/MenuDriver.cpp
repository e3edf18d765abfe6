/*
 * Clicks menu items and icons by looking up their rectangle on the screen when the scripted moment
 * arrives. Each step ends in ClickAt, which either clicks the middle of the place or counts a
 * miss.
 */
#include "platform/testing/MenuDriver.h"

#include <string>

#include "platform/backends/headless/ScriptTargets.h"

namespace terrix::platform::testing {

std::optional<RECT> MenuItemRect(const WindowSystem& system, std::string_view text) {
    return MenuItemOnScreen(system, text);
}

std::optional<RECT> MenuItemRect(const WindowSystem& system, WPARAM id) {
    return MenuItemOnScreen(system, id);
}

void MenuDriver::ClickAt(const std::optional<RECT>& place) {
    if (!place || place->empty()) {
        ++misses_;
        return;
    }
    backend_.Click(backend_.ClockMs(), MouseButton::Left, (place->left + place->right) / 2,
                   (place->top + place->bottom) / 2);
}

void MenuDriver::ClickItem(std::int64_t atMs, std::string_view text) {
    // The text is copied, since the characters behind the view may be gone when the clock gets
    // here.
    backend_.At(atMs, [this, wanted = std::string(text)] {
        ClickAt(MenuItemRect(system_, std::string_view(wanted)));
    });
}

void MenuDriver::ClickItem(std::int64_t atMs, WPARAM id) {
    backend_.At(atMs, [this, id] { ClickAt(MenuItemRect(system_, id)); });
}

void MenuDriver::ClickIcon(HWND hwnd) {
    RECT place;
    if (!system_.IsIconic(hwnd) || !system_.GetWindowRect(hwnd, place)) {
        ClickAt(std::nullopt);
        return;
    }
    ClickAt(place);
}

void MenuDriver::OpenIconMenu(std::int64_t atMs, HWND hwnd) {
    backend_.At(atMs, [this, hwnd] { ClickIcon(hwnd); });
}

void MenuDriver::ChooseFromIconMenu(std::int64_t atMs, const HWND& hwnd, WPARAM id) {
    // `hwnd` is held by reference, so the caller's variable must still exist at atMs + 10. The
    // item is clicked 90 ms later, once the menu has had time to open.
    backend_.At(atMs + 10, [this, &hwnd] { ClickIcon(hwnd); });
    ClickItem(atMs + 100, id);
}

}  // namespace terrix::platform::testing
