/*
 * Edits a menu held as a flat vector, where an item's position is its index. Remove and SetEnabled
 * both find their target through IndexOf, so they share its lookup rules. Positions count
 * separators, and those after a removed item shift down by one.
 */
#include "platform/system/Menu.h"

namespace terrix::platform {

Menu Menu::SystemMenu() {
    Menu menu;
    menu.Append(MF_STRING, SC_RESTORE, "&Restore");
    menu.Append(MF_STRING, SC_MOVE, "&Move");
    menu.Append(MF_STRING, SC_SIZE, "&Size");
    menu.Append(MF_STRING, SC_MINIMIZE, "Mi&nimize");
    menu.Append(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    menu.Append(MF_SEPARATOR, 0, "");
    menu.Append(MF_STRING, SC_CLOSE, "&Close");
    menu.Append(MF_SEPARATOR, 0, "");
    menu.Append(MF_STRING, SC_TASKLIST, "S&witch To...");
    return menu;
}

void Menu::Append(UINT flags, WPARAM id, std::string_view text) {
    if ((flags & MF_SEPARATOR) != 0) {
        items_.push_back(MenuItem{MF_SEPARATOR, 0, {}});
    } else {
        // Only the two refusing bits are kept, so a plain MF_STRING item ends up with none set.
        items_.push_back(MenuItem{flags & (MF_GRAYED | MF_DISABLED), id, std::string(text)});
    }
}

int Menu::IndexOf(UINT item, UINT flags) const {
    if ((flags & MF_BYPOSITION) != 0) {
        return item < items_.size() ? static_cast<int>(item) : -1;
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Separators carry id 0, so without this test a search for command 0 could land on one.
        if (!items_[i].separator() && items_[i].id == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Menu::Remove(UINT item, UINT flags) {
    const int index = IndexOf(item, flags);
    if (index < 0) {
        return false;
    }
    items_.erase(items_.begin() + index);
    return true;
}

int Menu::SetEnabled(UINT item, UINT flags, UINT state) {
    const int index = IndexOf(item, flags);
    if (index < 0) {
        return -1;
    }
    MenuItem& it = items_[static_cast<std::size_t>(index)];
    constexpr UINT kRefusing = MF_GRAYED | MF_DISABLED;
    // Taken before the change: enabling a grayed item returns MF_GRAYED. A separator gives 0 and
    // stays unchanged.
    const auto before = static_cast<int>(it.flags & kRefusing);
    if (!it.separator()) {
        it.flags = (it.flags & ~kRefusing) | (state & kRefusing);
    }
    return before;
}

}  // namespace terrix::platform
