#include "platform/testing/MenuDriver.h"

#include <string>

#include "platform/base/Mnemonic.h"
#include "platform/controls/MenuPopup.h"

namespace terrix::platform::testing {

std::optional<RECT> MenuItemRect(const WindowSystem& system, std::string_view text) {
    const MenuPopup* popup = MenuPopup::Open(system);
    if (popup == nullptr) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < popup->items().size(); ++i) {
        const MenuItem& item = popup->items()[i];
        if (!item.separator() && (item.text == text || ParseMnemonic(item.text).shown == text)) {
            return popup->ItemOnScreen(static_cast<int>(i));
        }
    }
    return std::nullopt;
}

std::optional<RECT> MenuItemRect(const WindowSystem& system, WPARAM id) {
    const MenuPopup* popup = MenuPopup::Open(system);
    if (popup == nullptr) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < popup->items().size(); ++i) {
        const MenuItem& item = popup->items()[i];
        if (!item.separator() && item.id == id) {
            return popup->ItemOnScreen(static_cast<int>(i));
        }
    }
    return std::nullopt;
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
    backend_.At(atMs, [this, wanted = std::string(text)] {
        ClickAt(MenuItemRect(system_, std::string_view(wanted)));
    });
}

void MenuDriver::ClickItem(std::int64_t atMs, WPARAM id) {
    backend_.At(atMs, [this, id] { ClickAt(MenuItemRect(system_, id)); });
}

void MenuDriver::OpenIconMenu(std::int64_t atMs, HWND hwnd) {
    backend_.At(atMs, [this, hwnd] {
        RECT place;
        if (!system_.IsIconic(hwnd) || !system_.GetWindowRect(hwnd, place)) {
            ClickAt(std::nullopt);
            return;
        }
        ClickAt(place);
    });
}

}  // namespace terrix::platform::testing
