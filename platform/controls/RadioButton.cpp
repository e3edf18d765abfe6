/*
 * Keeps one radio button's mark and, on a click, clears the rest of its group by message. The
 * group is worked out afresh from the sibling order and the WS_GROUP styles each time, so no list
 * of members has to be kept up to date.
 */
#include "platform/controls/RadioButton.h"

#include <algorithm>

namespace terrix::platform {

bool RadioButton::IsRadioButton(const WindowSystem& system, HWND hwnd) {
    const std::string cls = system.GetClassName(hwnd);
    return cls == "BorRadio" ||
           (cls == "button" && (system.GetStyle(hwnd) & BS_TYPEMASK) == BS_AUTORADIOBUTTON);
}

std::vector<HWND> RadioButton::GroupOf(const WindowSystem& system, HWND hwnd) {
    const std::vector<HWND> siblings = system.GetChildren(system.GetParent(hwnd));
    const auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end()) {
        return {hwnd};
    }
    const auto starts = [&](std::vector<HWND>::const_iterator i) {
        return (system.GetStyle(*i) & WS_GROUP) != 0;
    };
    auto first = it;
    while (first != siblings.begin() && !starts(first)) {
        --first;
    }
    // Starts one past the window itself, whose own WS_GROUP opens its group and must not end it.
    auto last = std::next(it);
    while (last != siblings.end() && !starts(last)) {
        ++last;
    }
    std::vector<HWND> group;
    for (auto i = first; i != last; ++i) {
        // Other controls within the run are skipped without splitting the group.
        if (IsRadioButton(system, *i)) {
            group.push_back(*i);
        }
    }
    return group;
}

void RadioButton::Clicked() {
    if (!checked_) {
        checked_ = true;
        Invalidate();
    }
    for (HWND other : GroupOf(system(), hwnd())) {
        if (other != hwnd()) {
            system().SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    // Sent last, so the parent finds the group already settled.
    Notify(BN_CLICKED);
}

void RadioButton::Paint(Painter& painter, HDC, const Font* font) {
    const RECT r = ClientRect();
    if (font == nullptr) {
        look().Face(painter, r);
        return;
    }
    const ControlLabel label = Label();
    look().CheckButton(painter, r, *font, label.text(), true, checked_, State());
}

}  // namespace terrix::platform
