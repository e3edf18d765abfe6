/*
 * Shows a popup menu and runs it to its end within a single call. The window system calls Run,
 * which builds the popup; Loop then creates the window, takes the capture and handles messages
 * until something is chosen or the menu is dismissed. Keys and the mouse go straight to OnKey and
 * OnMouse, while painting and closing come back through Procedure, which finds the object in the
 * window's data. Items, labels, keys and rows are parallel lists that share one index, separators
 * included.
 */
#include "platform/controls/MenuPopup.h"

#include <algorithm>
#include <string>

#include "platform/base/Mnemonic.h"
#include "platform/gdi/Painter.h"

namespace terrix::platform {
namespace {

// The range also covers key releases and dead characters. OnKey ignores those, but they are kept
// from the other windows while the menu is open.
bool IsKeyMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

// Runs from the move to the wheel; what OnMouse has no case for, such as the wheel, is swallowed.
bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
}

}  // namespace

void InstallMenuPopup(WindowSystem& system) {
    system.SetMenuRunner(&MenuPopup::Run);
}

// The items come by value, so the open menu does not follow changes the program makes to its own
// list meanwhile.
MenuPopup::MenuPopup(WindowSystem& system, const MenuRequest& request, const Font& font,
                     std::vector<MenuItem> items)
    : system_(system), request_(request), font_(font), items_(std::move(items)) {
    // Separators get a label and a key too, which keeps the indexes of the lists equal.
    for (const MenuItem& item : items_) {
        labels_.push_back(ControlLabel::Of(item.text));
        keys_.push_back(ParseMnemonic(item.text).key);
    }
    LayOut();
}

WPARAM MenuPopup::Run(WindowSystem& system, const MenuRequest& request) {
    std::string error;
    const Font* font = system.DialogFont(error);
    const std::vector<MenuItem>* items = system.GetMenuItems(request.menu);
    if (font == nullptr || items == nullptr || items->empty()) {
        return 0;
    }
    // The window's data points at this local object. That holds because Loop destroys the window
    // before it returns.
    MenuPopup popup(system, request, *font, *items);
    return popup.Loop();
}

const MenuPopup* MenuPopup::Open(const WindowSystem& system) {
    const std::vector<HWND>& order = system.TopLevelOrder();
    // Searched from the end, so with several menus open the last one in the order is found.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (system.GetClassName(*it) == kClassName) {
            return static_cast<const MenuPopup*>(system.GetWindowData(*it));
        }
    }
    return nullptr;
}

LRESULT MenuPopup::Procedure(WindowSystem& system, HWND hwnd, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    auto* popup = static_cast<MenuPopup*>(system.GetWindowData(hwnd));
    // A window without its object yet, or any longer, gets the default handling.
    if (popup == nullptr) {
        return system.DefWindowProc(hwnd, message, wParam, lParam);
    }
    switch (message) {
        case WM_PAINT:
            popup->Paint();
            return 0;
        case WM_CLOSE:
            // Only the flag is set; Loop sees it before its next message and takes the window down
            // itself.
            popup->done_ = true;  // the session ends: closed with nothing chosen
            return 0;
        default:
            return system.DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void MenuPopup::LayOut() {
    const MenuMetrics m = look_.MenuMetricsFor(font_);
    int widest = 0;
    int y = m.border;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int height = items_[i].separator() ? m.separatorHeight : m.itemHeight;
        // The right edge is a placeholder until the widest label is known; the last loop sets it.
        rows_.push_back(RECT{m.border, y, m.border, y + height});
        y += height;
        if (!items_[i].separator()) {
            widest = std::max(widest, font_.Measure(labels_[i].utf8));
        }
    }
    // With a border of 3, 20 on each side of the text and a widest label of 100, the width is 146
    // and the rows run from 3 to 143.
    size_.cx = 2 * m.border + m.textLeft + widest + m.textRight;
    size_.cy = y + m.border;
    for (RECT& row : rows_) {
        row.right = size_.cx - m.border;
    }
}

RECT MenuPopup::Place() const {
    // Beside the anchor, on its other side where the screen ends, and on the screen.
    const RECT screen = system_.backend().ScreenRect();
    int x = request_.at.x;
    int y = request_.at.y;
    // On a screen 800 wide, a menu of 150 asked for at 700 would end at 850. With the anchor's
    // right edge at 716 it moves to 566.
    if (x + size_.cx > screen.right) {
        x = request_.anchor.right - size_.cx;
    }
    if (y + size_.cy > screen.bottom) {
        y = request_.anchor.top - size_.cy;
    }
    // The lower bound is applied last, so a menu larger than the screen keeps its top left corner
    // in sight.
    x = std::max(screen.left, std::min(x, screen.right - size_.cx));
    y = std::max(screen.top, std::min(y, screen.bottom - size_.cy));
    return RECT{x, y, x + size_.cx, y + size_.cy};
}

WPARAM MenuPopup::Loop() {
    // A class is registered by the first popup of a window system; later ones find it there.
    WNDCLASS wc;
    wc.lpszClassName = kClassName;
    WindowSystem& system = system_;
    // The class outlives this popup, so the procedure holds the window system and not the popup.
    wc.lpfnWndProc = [&system](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return Procedure(system, hwnd, message, wParam, lParam);
    };
    system_.RegisterClass(wc);

    // Kept as a member, because hit tests compare the pointer with it in screen coordinates.
    screenRect_ = Place();
    hwnd_ = system_.CreateWindow(kClassName, "", WS_POPUP, screenRect_.left, screenRect_.top,
                                 size_.cx, size_.cy, HWND{}, this);
    if (!hwnd_) {
        return 0;
    }
    system_.SetWindowRole(hwnd_, WindowRole::PopupMenu, request_.owner);
    if ((request_.flags & TPM_SELECTFIRST) != 0) {
        // The first item that is not a separator; it may be a disabled one.
        highlighted_ = Step(-1, 1);
    }
    system_.ShowWindow(hwnd_, SW_SHOWNORMAL);
    // Has to come before the loop, which runs only while this window holds the capture.
    system_.SetCapture(hwnd_);
    system_.EnterModal(hwnd_);

    // Keys and the mouse are the menu's; everything else goes on as usual (timers, painting).
    // The menu closes when another window takes the capture or its owner goes.
    MSG msg;
    bool quit = false;
    while (!done_ && system_.IsWindow(hwnd_) && system_.GetCapture() == hwnd_ &&
           system_.IsWindow(request_.owner)) {
        if (!system_.GetMessage(msg, HWND{}, 0, 0)) {
            quit = true;
            break;
        }
        if (IsKeyMessage(msg.message)) {
            // Translation produces the WM_CHAR by which OnKey recognises an item's letter.
            system_.TranslateMessage(msg);
            OnKey(msg);
        } else if (IsMouseMessage(msg.message)) {
            OnMouse(msg);
        } else {
            system_.TranslateMessage(msg);
            system_.DispatchMessage(msg);
        }
    }
    system_.LeaveModal(hwnd_);
    system_.ReleaseCapture(hwnd_);
    system_.DestroyWindow(hwnd_);
    // Passed on only after the capture is released and the window destroyed, so that the press
    // reaches what lies under the menu and not the menu itself.
    if (passOn_) {
        system_.RepostMouseMessage(*passOn_);
    }
    // msg still holds the quit message, so its exit code goes along.
    if (quit) {
        // The quit belongs to the loop outside.
        system_.PostQuitMessage(static_cast<int>(msg.wParam));
    }
    return chosen_;
}

void MenuPopup::Paint() {
    PAINTSTRUCT ps;
    system_.BeginPaint(hwnd_, ps);
    Painter painter(system_.TargetOf(ps.hdc));
    look_.MenuFrame(painter, RECT{0, 0, size_.cx, size_.cy});
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].separator()) {
            look_.MenuSeparator(painter, rows_[i]);
        } else {
            look_.MenuItem(painter, rows_[i], font_, labels_[i].text(),
                           static_cast<int>(i) == highlighted_, !items_[i].enabled());
        }
    }
    system_.EndPaint(hwnd_, ps);
}

void MenuPopup::Highlight(int index) {
    // Moves within one item come often and would otherwise repaint the whole menu each time.
    if (index != highlighted_) {
        highlighted_ = index;
        system_.InvalidateRect(hwnd_, nullptr, false);
    }
}

// Rows are stored relative to the window: one from 3 to 143 in a menu at 566 lies at 569 to 709 on
// the screen. An index outside the list gives an empty rectangle.
RECT MenuPopup::ItemOnScreen(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) {
        return RECT{};
    }
    return Offset(rows_[static_cast<std::size_t>(index)], screenRect_.left, screenRect_.top);
}

// Separators are found as well, so callers must check for them; the border and everything outside
// give -1.
int MenuPopup::ItemAt(POINT screen) const {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (Contains(ItemOnScreen(i), screen)) {
            return i;
        }
    }
    return -1;
}

int MenuPopup::Step(int from, int direction) const {
    const int count = static_cast<int>(items_.size());
    // Without a highlight the walk starts just outside the list, so that the first step lands on
    // the first or the last item.
    int index = from >= 0 ? from : (direction > 0 ? -1 : count);
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative. With 4 items, up from 0 gives (0 -
        // 1 + 4) % 4 = 3, and down from 3 gives 0. Disabled items are stopped at; -1 comes back
        // only if all are separators.
        index = (index + direction + count) % count;
        if (!items_[static_cast<std::size_t>(index)].separator()) {
            return index;
        }
    }
    return -1;
}

void MenuPopup::Choose(int index) {
    const MenuItem& item = items_[static_cast<std::size_t>(index)];
    // Choosing a disabled item does nothing and the menu stays open. The index must be a valid
    // one.
    if (item.enabled()) {
        chosen_ = item.id;
        done_ = true;
    }
}

void MenuPopup::OnKey(const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (msg.wParam == VK_UP || msg.wParam == VK_DOWN) {
                Highlight(Step(highlighted_, msg.wParam == VK_UP ? -1 : 1));
            } else if (msg.wParam == VK_RETURN && highlighted_ >= 0) {
                Choose(highlighted_);
            } else if (msg.wParam == VK_ESCAPE) {
                done_ = true;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR: {
            // The first item that answers to the letter and takes it.
            const char key = MnemonicKeyOf(static_cast<char>(msg.wParam));
            for (std::size_t i = 0; i < items_.size(); ++i) {
                // A key of 0 marks an item without a letter. Disabled items are passed over, so a
                // later one with the same letter can still answer.
                if (keys_[i] != 0 && keys_[i] == key && items_[i].enabled()) {
                    Choose(static_cast<int>(i));
                    break;
                }
            }
            break;
        }
        default:
            break;
    }
}

void MenuPopup::OnMouse(const MSG& msg) {
    // msg.pt is in screen coordinates, as are the rectangles it is tested against.
    const int index = ItemAt(msg.pt);
    const bool onItem = index >= 0 && !items_[static_cast<std::size_t>(index)].separator();
    const bool inside = Contains(screenRect_, msg.pt);
    switch (msg.message) {
        case WM_MOUSEMOVE:
            // Off the items the highlight stays, so that a nudge of the mouse does not undo
            // what the keys chose; a separator takes it away.
            if (index >= 0) {
                Highlight(onItem ? index : -1);
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (inside) {
                // A press only highlights, and the release chooses, so the button may go down on
                // one item and up on another. On a separator or the border the highlight stays.
                Highlight(onItem ? index : highlighted_);
                break;
            }
            // A press on the anchor (the icon the menu belongs to) only closes the menu, so that
            // a second click there closes what the first opened; a double click goes on to it.
            done_ = true;
            // A press elsewhere closes the menu and still takes effect where it fell: Loop reposts
            // it at the end.
            if (!Contains(request_.anchor, msg.pt) || msg.message == WM_LBUTTONDBLCLK) {
                passOn_ = msg;
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // Either button chooses by its release. A release off the items leaves the menu open,
            // so letting go of the click that opened it does not close it.
            if (onItem) {
                Choose(index);
            }
            break;
        default:
            break;
    }
}

}  // namespace terrix::platform
