#include "platform/backends/headless/ScriptTargets.h"

#include "platform/base/Mnemonic.h"
#include "platform/controls/MenuPopup.h"

namespace terrix::platform {
namespace {

// The number of the keys we have no name for, which the character alone tells apart.
constexpr WPARAM kKeyOfNoName = 0xE5;
// A list box's border, inside its rectangle, above its first row.
constexpr int kListBorder = 2;

template <typename Matches>
std::optional<RECT> OpenPopupItem(const WindowSystem& system, Matches matches) {
    const MenuPopup* popup = MenuPopup::Open(system);
    if (popup == nullptr) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < popup->items().size(); ++i) {
        const MenuItem& item = popup->items()[i];
        if (!item.separator() && matches(item)) {
            return popup->ItemOnScreen(static_cast<int>(i));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<RECT> MenuItemOnScreen(const WindowSystem& system, std::string_view text) {
    return OpenPopupItem(system, [&](const MenuItem& item) {
        return item.text == text || ParseMnemonic(item.text).shown == text;
    });
}

std::optional<RECT> MenuItemOnScreen(const WindowSystem& system, WPARAM id) {
    return OpenPopupItem(system, [&](const MenuItem& item) { return item.id == id; });
}

HWND InnermostDialog(const WindowSystem& system) {
    const auto& modal = system.ModalWindows();
    return modal.empty() ? system.GetActiveWindow() : modal.back();
}

std::optional<RECT> WindowOnScreen(const WindowSystem& system, HWND hwnd) {
    RECT r;
    if (!system.GetWindowRect(hwnd, r)) {
        return std::nullopt;
    }
    // A child's rectangle is in its parent: walk up to the top-level window's place.
    for (HWND w = system.GetParent(hwnd); w; w = system.GetParent(w)) {
        RECT p;
        system.GetWindowRect(w, p);
        r = Offset(r, p.left, p.top);
    }
    return r;
}

std::optional<POINT> ListRowOnScreen(WindowSystem& system, HWND list, int index) {
    const std::optional<RECT> place = WindowOnScreen(system, list);
    if (!place) {
        return std::nullopt;
    }
    const auto top = static_cast<int>(system.SendMessage(list, LB_GETTOPINDEX, 0, 0));
    const auto height = static_cast<int>(system.SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    const int rowTop = place->top + kListBorder + (index - top) * height;
    if (index < top || height <= 0 || rowTop + height > place->bottom - kListBorder) {
        return std::nullopt;
    }
    // A quarter in from the left, clear of a scroll bar at the right.
    return POINT{place->left + place->width() / 4, rowTop + height / 2};
}

TypingKey KeyTyping(BYTE character) {
    const char c = static_cast<char>(character);
    if (c >= 'a' && c <= 'z') {
        return TypingKey{static_cast<WPARAM>(c - 'a' + 'A'), false};
    }
    if (c >= 'A' && c <= 'Z') {
        return TypingKey{static_cast<WPARAM>(c), true};
    }
    if (c >= '0' && c <= '9') {
        return TypingKey{static_cast<WPARAM>(c), false};
    }
    return TypingKey{c == ' ' ? VK_SPACE : kKeyOfNoName, false};
}

}  // namespace terrix::platform
