/*
 * Keeps the menus of the window system and carries out the system commands that a window's own
 * menu offers. A menu is known outside by its HMENU, which FindMenu turns into a record in menus_;
 * a handle it does not find gives a failure value. OpenSystemMenu prepares the menu and
 * TrackPopupMenu hands it to the installed runner, then posts the choice as WM_SYSCOMMAND;
 * SystemCommand acts on such commands, two of which run a nested message loop or another menu.
 * Handlers run inside these calls and may destroy windows, so a window is looked up again by its
 * handle afterwards.
 */
#include "platform/system/WindowRecords.h"
#include "platform/system/WindowSystem.h"

#include <algorithm>
#include <optional>

#include "platform/base/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/StylePainter.h"

namespace terrix::platform {

using namespace window_records;

// ---------------------------------------------------------------------------------------------
// Menus

Menu* WindowSystem::FindMenu(HMENU menu) {
    // The null handle is answered here and never reaches the table.
    return menu ? menus_.Find(menu.value) : nullptr;
}

const Menu* WindowSystem::FindMenu(HMENU menu) const {
    return menu ? menus_.Find(menu.value) : nullptr;
}

// The menu is made on the first request and then kept in the window's record. A revert destroys it
// and answers with the null handle; the next call without revert builds a fresh standard menu.
HMENU WindowSystem::GetSystemMenu(HWND hwnd, BOOL revert) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return HMENU{};
    }
    if (revert != FALSE) {
        DestroyMenu(w->systemMenu);
        w->systemMenu = HMENU{};
        return HMENU{};
    }
    // Tested by lookup and not by the handle alone, so a system menu that was destroyed through
    // DestroyMenu is built anew.
    if (FindMenu(w->systemMenu) == nullptr) {
        w->systemMenu = HMENU{menus_.Add(Menu::SystemMenu())};
    }
    return w->systemMenu;
}

HMENU WindowSystem::CreatePopupMenu() {
    return HMENU{menus_.Add(Menu{})};
}

// False for a menu that is not there, which GetSystemMenu meets, and ignores, when it reverts a
// window that has no menu yet.
bool WindowSystem::DestroyMenu(HMENU menu) {
    Menu* m = FindMenu(menu);
    if (m == nullptr) {
        return false;
    }
    *m = Menu{};  // the slot keeps no items meanwhile
    menus_.Remove(menu.value);
    return true;
}

bool WindowSystem::AppendMenu(HMENU menu, UINT flags, WPARAM id, std::string_view text) {
    Menu* m = FindMenu(menu);
    if (m == nullptr) {
        return false;
    }
    m->Append(flags, id, text);
    return true;
}

bool WindowSystem::RemoveMenu(HMENU menu, UINT item, UINT flags) {
    Menu* m = FindMenu(menu);
    return m != nullptr && m->Remove(item, flags);
}

int WindowSystem::EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Menu* m = FindMenu(menu);
    // One flags word says both how the item is addressed and which state it gets, as in
    // MF_BYCOMMAND | MF_GRAYED, so it is passed for both.
    return m != nullptr ? m->SetEnabled(item, flags, flags) : -1;
}

int WindowSystem::GetMenuItemCount(HMENU menu) const {
    const Menu* m = FindMenu(menu);
    return m != nullptr ? static_cast<int>(m->items().size()) : -1;
}

WPARAM WindowSystem::GetMenuItemID(HMENU menu, int position) const {
    const Menu* m = FindMenu(menu);
    // The position is checked for its sign before it becomes a std::size_t. With three items, 0 to
    // 2 are valid, and -1 and 3 give 0xFFFF.
    if (m == nullptr || position < 0 || position >= static_cast<int>(m->items().size())) {
        return 0xFFFF;
    }
    return m->items()[static_cast<std::size_t>(position)].id;
}

// Copies as much of the text as fits and always ends it with a NUL, which the result does not
// count: "Restore" into a buffer of 4 gives "Res" and 3. On failure the buffer is left untouched;
// the 0 returned then is also what an item with an empty text gives.
int WindowSystem::GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) const {
    const Menu* m = FindMenu(menu);
    // A missing menu and a missing item both end as a negative index, so m is only dereferenced
    // once the index is known to be good.
    const int index = m != nullptr ? m->IndexOf(item, flags) : -1;
    if (index < 0 || buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string& text = m->items()[static_cast<std::size_t>(index)].text;
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::copy_n(text.data(), copied, buffer);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

UINT WindowSystem::GetMenuState(HMENU menu, UINT item, UINT flags) const {
    const Menu* m = FindMenu(menu);
    const int index = m != nullptr ? m->IndexOf(item, flags) : -1;
    return index < 0 ? 0xFFFFFFFFu : m->items()[static_cast<std::size_t>(index)].flags;
}

// Points at the menu's own list, not at a copy: it must not be used after the menu is destroyed,
// and a reader sees later changes.
const std::vector<MenuItem>* WindowSystem::GetMenuItems(HMENU menu) const {
    const Menu* m = FindMenu(menu);
    return m != nullptr ? &m->items() : nullptr;
}

// Returns the id of the chosen item, or 0 when nothing was chosen or when the menu, the owner or
// the runner is missing. The choice from the owner's system menu is posted as a command besides.
WPARAM WindowSystem::TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner,
                                    const RECT* anchor) {
    if (FindMenu(menu) == nullptr || !IsWindow(owner) || !menuRunner_) {
        return 0;
    }
    // Without an anchor the request carries an empty rectangle at the point: 40, 60 becomes {40,
    // 60, 40, 60}.
    const MenuRequest request{menu, POINT{x, y}, anchor != nullptr ? *anchor : RECT{x, y, x, y},
                              owner, flags};
    // A copy: a handler that runs inside may install another runner.
    const MenuRunner runner = menuRunner_;
    const WPARAM chosen = runner(*this, request);
    // Looked up only now, as the owner may have been destroyed while the menu was open. Comparing
    // the handles keeps other menus out: a choice from RunTaskList's list is returned and not
    // posted.
    const WindowRec* w = Find(owner);
    if (chosen != 0 && w != nullptr && w->systemMenu == menu) {
        // Posted, so that what the command opens runs from the program's own loop.
        PostMessage(owner, WM_SYSCOMMAND, chosen, 0);
    }
    return chosen;
}

// Gives a mouse message a new target, the capture holder or else the window under the pointer. It
// answers false and queues nothing when there is no such window or it is disabled.
bool WindowSystem::RepostMouseMessage(const MSG& msg) {
    const HWND target = capture_ ? capture_ : WindowAt(msg.pt);
    const WindowRec* w = Find(target);
    if (w == nullptr || !IsEffectivelyEnabled(*w)) {
        return false;
    }
    // The message's position must be relative to the new target: a pointer at 150, 20 over a
    // window whose origin is 100, 0 becomes 50, 20.
    const POINT origin = ScreenOrigin(*w);
    MSG moved = msg;
    moved.hwnd = target;
    moved.lParam = InputTranslator::PackPoint(msg.pt.x - origin.x, msg.pt.y - origin.y);
    queue_.PostFirst(moved);  // ahead of the input that came after it
    return true;
}

// Of the five commands set here, a maximized window with all the style bits keeps only Restore and
// Minimize enabled; a minimized one keeps Restore, Move and Maximize.
void WindowSystem::UpdateSystemMenu(WindowRec& w) {
    // The system's own items are offered only where they make sense for the window as it is.
    const HMENU menu = w.systemMenu;
    const bool iconic = w.state == ShowState::Minimized;
    const bool maximized = w.state == ShowState::Maximized;
    const auto offer = [&](WPARAM command, bool on) {
        // Addressed by id, since removing an item shifts the positions of those after it.
        EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    offer(SC_RESTORE, iconic || maximized);
    offer(SC_MOVE, !maximized);
    offer(SC_SIZE, !iconic && !maximized && (w.style & WS_THICKFRAME) != 0);
    offer(SC_MINIMIZE, !iconic && (w.style & WS_MINIMIZEBOX) != 0);
    offer(SC_MAXIMIZE, !maximized && (w.style & WS_MAXIMIZEBOX) != 0);
}

// ---------------------------------------------------------------------------------------------
// System commands

LRESULT WindowSystem::SystemCommand(HWND hwnd, WPARAM command) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    // A command given to a child acts on its top-level window. Only the handle is kept, because
    // the cases below run message handlers.
    const HWND top = TopLevelOf(*w).hwnd;
    switch (command) {
        case SC_CLOSE:
            SendMessage(top, WM_CLOSE, 0, 0);
            break;
        case SC_MOVE:
            RunMoveLoop(top);
            break;
        case SC_TASKLIST:
            RunTaskList(top);
            break;
        case SC_RESTORE:
            Restore(top);
            break;
        case SC_MINIMIZE:
            ShowWindow(top, SW_SHOWMINIMIZED);
            break;
        case SC_MAXIMIZE:
            ShowWindow(top, SW_SHOWMAXIMIZED);
            break;
        case SC_KEYMENU:
            OpenSystemMenu(top, TPM_SELECTFIRST);
            break;
        default:
            break;  // the program's own commands, and sizing, which our windows do not do
    }
    return 0;
}

void WindowSystem::Restore(HWND hwnd) {
    // An icon asks its window first; one that answers 0 stays an icon.
    if (IsIconic(hwnd)) {
        // IsWindow comes after the question, since the handler that answers it may destroy the
        // window.
        if (SendMessage(hwnd, WM_QUERYOPEN, 0, 0) != 0 && IsWindow(hwnd)) {
            ShowWindow(hwnd, SW_SHOWNORMAL);
        }
    } else if (const WindowRec* w = Find(hwnd); w != nullptr && w->state == ShowState::Maximized) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
    }
}

// Callers open their menu at the left and bottom of this rectangle: just below the icon of a
// minimized window, and at the top left corner of another, where the rectangle is empty.
RECT WindowSystem::MenuAnchor(const WindowRec& w) const {
    if (w.state == ShowState::Minimized) {
        return w.iconRect;
    }
    return RECT{w.rect.left, w.rect.top, w.rect.left, w.rect.top};
}

void WindowSystem::OpenSystemMenu(HWND hwnd, UINT flags) {
    WindowRec* w = Find(hwnd);
    // A minimized window gets its menu even without WS_SYSMENU.
    if (w == nullptr || !w->visible ||
        ((w->style & WS_SYSMENU) == 0 && w->state != ShowState::Minimized)) {
        return;
    }
    // Must come before UpdateSystemMenu, which reads the handle that this call may just have
    // stored in the record.
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    UpdateSystemMenu(*w);
    const RECT anchor = MenuAnchor(*w);
    TrackPopupMenu(menu, flags, anchor.left, anchor.bottom, hwnd, &anchor);
}

void WindowSystem::MoveOnScreen(WindowRec& w, POINT topLeft) {
    // Kept wholly on the screen, so that it can always be reached again.
    const RECT screen = backend_.ScreenRect();
    const RECT area = ScreenArea(w);
    // The outer max decides last, so an area wider than the screen is held at the left edge. On a
    // screen from 0 to 800, a window 200 wide asked to go to 700 lands at 600, and one asked to go
    // to -50 lands at 0.
    const int x = std::max(screen.left, std::min(topLeft.x, screen.right - area.width()));
    const int y = std::max(screen.top, std::min(topLeft.y, screen.bottom - area.height()));
    if (x == area.left && y == area.top) {
        return;
    }
    // Only the icon moves; the window's own rectangle stays as it was for when it is restored.
    if (w.state == ShowState::Minimized) {
        w.iconRect = Offset(w.iconRect, x - area.left, y - area.top);
        if (w.visible) {
            ShowOnScreen(w);
        }
    } else {
        MoveWindow(w.hwnd, x, y, area.width(), area.height());
    }
}

void WindowSystem::RunMoveLoop(HWND hwnd) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr || !w->visible || w->state == ShowState::Maximized) {
        return;
    }
    // The window follows the pointer or the arrow keys until a click or Enter; Escape puts it
    // back. Keys and the mouse are the move's meanwhile; everything else is dispatched.
    const RECT start = ScreenArea(*w);
    // Scaled from 96 dpi and rounded to the nearest pixel, but never 0, which would leave the
    // arrow keys without effect. A kMoveStep of 8 at 120 dpi would give (960 + 48) / 96 = 10.
    const int step = std::max(1, (kMoveStep * backend_.Dpi() + 48) / 96);
    SetCapture(hwnd);
    std::optional<POINT> last;
    bool done = false;
    bool cancelled = false;
    bool quit = false;
    MSG msg;
    // Dispatched messages may destroy the window or give the capture to another one; either ends
    // the move.
    while (!done && IsWindow(hwnd) && GetCapture() == hwnd) {
        if (!GetMessage(msg, HWND{}, 0, 0)) {
            quit = true;
            break;
        }
        w = Find(hwnd);
        if (IsKeyMessage(msg.message)) {
            // Releases and characters are swallowed, so they reach no window during the move.
            // WM_SYSKEYDOWN counts too, so the arrows also work while Alt is held.
            if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
                continue;
            }
            const RECT now = ScreenArea(*w);
            POINT to{now.left, now.top};
            switch (msg.wParam) {
                case VK_LEFT:
                    to.x -= step;
                    break;
                case VK_RIGHT:
                    to.x += step;
                    break;
                case VK_UP:
                    to.y -= step;
                    break;
                case VK_DOWN:
                    to.y += step;
                    break;
                case VK_RETURN:
                    done = true;
                    break;
                case VK_ESCAPE:
                    done = true;
                    cancelled = true;
                    break;
                default:
                    break;
            }
            MoveOnScreen(*w, to);
            continue;
        }
        if (IsMouseMessage(msg.message)) {
            if (msg.message == WM_MOUSEMOVE) {
                // The first movement only sets the point of reference, so that the window does not
                // jump to the pointer. After that it moves by differences: from 300, 200 to 310,
                // 195 is 10 right and 5 up.
                if (last) {
                    const RECT now = ScreenArea(*w);
                    MoveOnScreen(
                        *w, POINT{now.left + msg.pt.x - last->x, now.top + msg.pt.y - last->y});
                }
                // Updated even when the screen's edge held the window back, so it follows at once
                // when the pointer turns round.
                last = msg.pt;
            } else if (IsButtonDown(msg.message)) {
                done = true;
            }
            continue;
        }
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    ReleaseCapture(hwnd);
    if (cancelled) {
        if (WindowRec* moved = Find(hwnd)) {
            MoveOnScreen(*moved, POINT{start.left, start.top});
        }
    }
    // This loop took the quit message that was meant for the program's own loop, so it is posted
    // again with the same exit code.
    if (quit) {
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
}

void WindowSystem::RunTaskList(HWND hwnd) {
    const WindowRec* w = Find(hwnd);
    if (w == nullptr || !w->visible) {
        return;
    }
    // The top-level windows of the display, ours from the top down, then the others, as the
    // items of a menu whose ids number them from 1.
    struct Entry {
        // Null for a window of another program, which foreign then names to the backend.
        HWND ours;
        std::uint64_t foreign = 0;
    };
    std::vector<Entry> entries;
    const HMENU list = CreatePopupMenu();
    const auto add = [&](std::string_view title, Entry entry) {
        std::string text;
        for (const char c : title) {
            // A single & in a menu text marks the key of the item, so "R&D" is passed as "R&&D" to
            // show as written.
            text += c == '&' ? std::string("&&") : std::string(1, c);
        }
        // Added before the item, so that the new size is its id: the first gets 1, and 0 stays
        // free to mean that nothing was chosen.
        entries.push_back(entry);
        AppendMenu(list, MF_STRING, static_cast<WPARAM>(entries.size()), text);
    };
    constexpr std::size_t kMostEntries = 1000;
    // zOrder_ runs from the bottom up, hence the reverse walk.
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend() && entries.size() < kMostEntries; ++it) {
        const WindowRec* o = Find(*it);
        if (o != nullptr && !o->title.empty() && o->role != WindowRole::PopupMenu &&
            o->role != WindowRole::Covering) {
            add(o->title, Entry{o->hwnd, 0});
        }
    }
    for (const ForeignWindow& f : backend_.ForeignWindows()) {
        if (entries.size() >= kMostEntries) {
            break;
        }
        // Shown by its class name when the code page cannot show its title.
        AnsiText title = Utf8ToAnsi(f.title);
        if (!title.ok || title.bytes.empty()) {
            title = Utf8ToAnsi(f.className);
        }
        // A window with neither a title nor a class name that can be shown is left out.
        if (title.ok && !title.bytes.empty()) {
            add(title.bytes, Entry{HWND{}, f.id});
        }
    }
    const RECT anchor = MenuAnchor(*w);
    const WPARAM chosen =
        TrackPopupMenu(list, TPM_SELECTFIRST, anchor.left, anchor.bottom, hwnd, &anchor);
    DestroyMenu(list);
    // The ids start at 1 and the vector at 0, so 0 must be turned away before the subtraction
    // below.
    if (chosen == 0 || chosen > entries.size()) {
        return;
    }
    const Entry& entry = entries[chosen - 1];
    if (entry.ours) {
        // Asked again, since the window may have been hidden or destroyed while the list was open.
        if (IsWindowVisible(entry.ours)) {
            SetActiveWindow(entry.ours);
            BringWindowToTop(entry.ours);
        }
    } else {
        backend_.ActivateForeign(entry.foreign);
    }
}

}  // namespace terrix::platform
