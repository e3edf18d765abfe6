#pragma once

// Menus as a test or a scripted run reaches them on the headless screen: where an item of the
// popup open now lies, so that a script can click it, and a click that opens an icon's menu.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/base/Types.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform::testing {

// The place on the screen of the open popup's item with this text (Windows-1252, with or
// without its & marker) or this id; none when no popup is open or it holds no such item.
std::optional<RECT> MenuItemRect(const WindowSystem& system, std::string_view text);
std::optional<RECT> MenuItemRect(const WindowSystem& system, WPARAM id);

class MenuDriver {
  public:
    MenuDriver(HeadlessBackend& backend, WindowSystem& system)
        : backend_(backend), system_(system) {}

    // When the clock reaches `atMs`, clicks the item of the popup open then.
    void ClickItem(std::int64_t atMs, std::string_view text);
    void ClickItem(std::int64_t atMs, WPARAM id);
    // When the clock reaches `atMs`, clicks the icon of `hwnd`, which opens its system menu.
    void OpenIconMenu(std::int64_t atMs, HWND hwnd);
    // From `atMs`, chooses the item `id` of that menu as a user does: a click on the icon,
    // then one on the item. `hwnd` is read when the clock gets there, since a program's main
    // window is known only once it runs.
    void ChooseFromIconMenu(std::int64_t atMs, const HWND& hwnd, WPARAM id);
    // How many of those steps found nothing to click.
    int misses() const { return misses_; }

  private:
    void ClickAt(const std::optional<RECT>& place);
    void ClickIcon(HWND hwnd);

    HeadlessBackend& backend_;
    WindowSystem& system_;
    int misses_ = 0;
};

}  // namespace terrix::platform::testing
