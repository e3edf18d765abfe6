#pragma once

// A menu: a list of items, each a text with its command id or a separator, in the order they
// are shown. The window system keeps menus in a table behind HMENU handles; a window's system
// menu is one of them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Types.h"

namespace terrix::platform {

struct MenuItem {
    UINT flags = MF_STRING;  // MF_SEPARATOR, or a text that MF_GRAYED or MF_DISABLED may refuse
    WPARAM id = 0;           // 0 for a separator
    std::string text;        // Windows-1252, with its & mnemonic

    bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    // Whether choosing it carries out its command.
    bool enabled() const { return !separator() && (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

class Menu {
  public:
    // What a window's system menu holds when it is first asked for.
    static Menu SystemMenu();

    const std::vector<MenuItem>& items() const { return items_; }

    // A separator (MF_SEPARATOR: id and text are not kept) or a text with its command.
    void Append(UINT flags, WPARAM id, std::string_view text);
    // The item at a position (MF_BYPOSITION) or the first with a command id (MF_BYCOMMAND);
    // -1 when there is none.
    int IndexOf(UINT item, UINT flags) const;
    // Takes the item out; false when there is none.
    bool Remove(UINT item, UINT flags);
    // Sets an item's MF_GRAYED and MF_DISABLED bits from `state`; returns the bits it had, or
    // -1 when there is no such item.
    int SetEnabled(UINT item, UINT flags, UINT state);

  private:
    std::vector<MenuItem> items_;
};

}  // namespace terrix::platform
