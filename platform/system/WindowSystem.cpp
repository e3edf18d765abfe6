#include "platform/system/WindowSystem.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

#include "platform/base/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontSource.h"
#include "platform/gdi/IconLook.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/StylePainter.h"
#include "platform/system/Resources.h"

namespace terrix::platform {

namespace {

constexpr std::uint32_t kWindowIndexBits = 20;
constexpr std::uint32_t kWindowIndexMask = (1u << kWindowIndexBits) - 1;
// The generation takes the bits above the index but the top one, which marks a window of
// another program (found by FindWindow): such a handle names a slot of foreignWindows_.
constexpr std::uint32_t kGenerationMask = 0x7FF;
constexpr std::uint32_t kForeignBit = 1u << 31;
constexpr int kDefaultWidth = 400;
constexpr int kDefaultHeight = 300;
// A second press this soon and this near the first, on the same window, is a double click;
// a press that moves this far before its release drags an icon instead of clicking it.
constexpr DWORD kDoubleClickMs = 500;
constexpr int kClickSlop = 4;
// How far the arrow keys move a window or an icon, at 96 dpi.
constexpr int kMoveStep = 8;

bool IsKeyMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
}

bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
           message == WM_MBUTTONDOWN;
}

}  // namespace

struct WindowSystem::WindowClass {
    WNDCLASS wc;
};

struct WindowSystem::WindowRec {
    HWND hwnd;
    const WindowClass* cls = nullptr;
    std::string title;
    DWORD style = 0;
    int id = 0;  // a child's control id
    WindowRole role = WindowRole::Normal;
    HWND owner;
    HWND parent;
    std::vector<HWND> children;  // bottom first
    RECT rect;                   // on the screen for a top-level window, else in the parent
    RECT normalRect;             // a top-level window's place when not maximised
    ShowState state = ShowState::Normal;
    bool visible = false;
    bool enabled = true;
    bool destroying = false;
    void* data = nullptr;
    std::unique_ptr<Framebuffer> pixels;  // top-level windows only
    DrawTarget target;
    RECT invalid;
    bool erase = false;
    HMENU systemMenu;
    // The icon: where it lies on the screen (kept for the next time the window is iconic)
    // and its picture with the title, drawn by the window system.
    RECT iconRect;
    bool iconPlaced = false;
    std::unique_ptr<Framebuffer> iconPixels;
    // A left press on the icon: released where it was, it opens the system menu; moved, it
    // drags the icon.
    bool iconPressed = false;
    bool iconDragged = false;
    POINT iconPressAt;
    POINT iconPressOrigin;

    bool topLevel() const { return !parent; }
};

namespace {
WindowSystem* gCurrentWindowSystem = nullptr;
}  // namespace

WindowSystem* CurrentWindowSystem() {
    return gCurrentWindowSystem;
}

WindowSystem::WindowSystem(Backend& backend) : backend_(backend) {
    windows_.resize(1);  // index 0 is no window
    windowGenerations_.resize(1, 1);
    gCurrentWindowSystem = this;
}

WindowSystem::~WindowSystem() {
    if (gCurrentWindowSystem == this) {
        gCurrentWindowSystem = nullptr;
    }
    if (!hooks_.empty()) {
        backend_.WatchForeignInput(false);
    }
    for (std::size_t i = windows_.size(); i-- > 1;) {
        if (windows_[i] && windows_[i]->topLevel()) {
            DestroyWindow(windows_[i]->hwnd);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Windows

WindowSystem::WindowRec* WindowSystem::Find(HWND hwnd) {
    const std::uint32_t index = hwnd.value & kWindowIndexMask;
    if ((hwnd.value & kForeignBit) != 0 || index == 0 || index >= windows_.size() ||
        !windows_[index] || windows_[index]->hwnd != hwnd) {
        return nullptr;
    }
    return windows_[index].get();
}

const WindowSystem::WindowRec* WindowSystem::Find(HWND hwnd) const {
    return const_cast<WindowSystem*>(this)->Find(hwnd);
}

const WindowSystem::WindowClass* WindowSystem::FindClass(std::string_view name) const {
    for (const auto& c : classes_) {
        if (c->wc.lpszClassName == name) {
            return c.get();
        }
    }
    return nullptr;
}

bool WindowSystem::RegisterClass(const WNDCLASS& wc) {
    if (wc.lpszClassName.empty() || wc.lpfnWndProc == nullptr || FindClass(wc.lpszClassName)) {
        return false;
    }
    classes_.push_back(std::make_unique<WindowClass>(WindowClass{wc}));
    return true;
}

WindowSystem::WindowRec& WindowSystem::TopLevelOf(WindowRec& w) {
    WindowRec* top = &w;
    while (!top->topLevel()) {
        top = Find(top->parent);
        assert(top != nullptr);
    }
    return *top;
}

void WindowSystem::UpdateTargets(WindowRec& w) {
    if (w.topLevel()) {
        w.target.pixels = w.pixels.get();
        w.target.origin = POINT{0, 0};
        w.target.clip = RECT{0, 0, w.rect.width(), w.rect.height()};
    } else {
        const WindowRec* parent = Find(w.parent);
        w.target.pixels = parent->target.pixels;
        w.target.origin =
            POINT{parent->target.origin.x + w.rect.left, parent->target.origin.y + w.rect.top};
        const RECT own = Offset(RECT{0, 0, w.rect.width(), w.rect.height()}, w.target.origin.x,
                                w.target.origin.y);
        w.target.clip = Intersect(own, parent->target.clip);
    }
    for (HWND child : w.children) {
        if (WindowRec* c = Find(child)) {
            UpdateTargets(*c);
        }
    }
}

Pixel WindowSystem::BackgroundPixel(const WindowRec& w, bool& none) const {
    Pixel p = 0;
    none = !w.cls->wc.hbrBackground || !gdi_.BrushPixel(w.cls->wc.hbrBackground, p);
    return p;
}

void WindowSystem::ResizeTopLevel(WindowRec& w, const RECT& screenRect) {
    const bool sizeChanged =
        !w.pixels || screenRect.width() != w.rect.width() || screenRect.height() != w.rect.height();
    w.rect = screenRect;
    if (!w.pixels) {
        w.pixels = std::make_unique<Framebuffer>();
    }
    if (sizeChanged) {
        bool none = false;
        const Pixel background = BackgroundPixel(w, none);
        w.pixels->Resize(screenRect.width(), screenRect.height(), none ? 0 : background);
        InvalidateRect(w.hwnd, nullptr, !none);
    }
    UpdateTargets(w);
}

HWND WindowSystem::CreateWindow(std::string_view className, std::string_view title, DWORD style,
                                int x, int y, int width, int height, HWND parent,
                                void* createParam) {
    return CreateWindowWithId(className, title, style, x, y, width, height, parent, 0, createParam);
}

HWND WindowSystem::CreateControl(std::string_view className, std::string_view text, DWORD style,
                                 const RECT& rect, HWND parent, int id, void* createParam) {
    if (!parent) {
        return HWND{};
    }
    return CreateWindowWithId(className, text, style | WS_CHILD, rect.left, rect.top, rect.width(),
                              rect.height(), parent, id, createParam);
}

int WindowSystem::GetDlgCtrlID(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    return w != nullptr ? w->id : 0;
}

HWND WindowSystem::GetDlgItem(HWND parent, int id) const {
    const WindowRec* p = Find(parent);
    if (p == nullptr) {
        return HWND{};
    }
    for (HWND child : p->children) {
        const WindowRec* c = Find(child);
        if (c != nullptr && c->id == id) {
            return child;
        }
    }
    return HWND{};
}

std::vector<HWND> WindowSystem::GetChildren(HWND parent) const {
    const WindowRec* p = Find(parent);
    return p != nullptr ? p->children : std::vector<HWND>{};
}

void WindowSystem::SetWindowRole(HWND hwnd, WindowRole role, HWND owner) {
    if (WindowRec* w = Find(hwnd)) {
        w->role = role;
        w->owner = owner;
    }
}

HWND WindowSystem::CreateWindowWithId(std::string_view className, std::string_view title,
                                      DWORD style, int x, int y, int width, int height, HWND parent,
                                      int id, void* createParam) {
    const WindowClass* cls = FindClass(className);
    if (cls == nullptr || (parent && !Find(parent))) {
        return HWND{};
    }
    std::uint32_t index = 1;
    while (index < windows_.size() && windows_[index]) {
        ++index;
    }
    if (index == windows_.size()) {
        assert(index <= kWindowIndexMask && "too many windows");
        windows_.emplace_back();
        windowGenerations_.push_back(1);
    }
    auto rec = std::make_unique<WindowRec>();
    WindowRec& w = *rec;
    w.hwnd =
        HWND{(static_cast<std::uint32_t>(windowGenerations_[index]) << kWindowIndexBits) | index};
    w.cls = cls;
    w.title = std::string(title);
    w.style = style & ~WS_VISIBLE;
    w.parent = parent;
    w.enabled = (style & WS_DISABLED) == 0;
    w.data = createParam;
    w.id = id;
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    const RECT rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    windows_[index] = std::move(rec);
    if (parent) {
        Find(parent)->children.push_back(w.hwnd);
        w.rect = rect;
        UpdateTargets(w);
    } else {
        w.normalRect = rect;
        ResizeTopLevel(w, rect);
    }
    const HWND hwnd = w.hwnd;
    if (SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return HWND{};
    }
    if ((style & WS_VISIBLE) != 0 && IsWindow(hwnd)) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return IsWindow(hwnd) ? hwnd : HWND{};
}

bool WindowSystem::DestroyWindow(HWND hwnd) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr || w->destroying) {
        return false;
    }
    w->destroying = true;
    if (w->visible) {
        ShowWindow(hwnd, SW_HIDE);
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    w = Find(hwnd);
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
        DestroyWindow(child);
    }
    w = Find(hwnd);
    if (w->topLevel()) {
        backend_.DestroyTopLevel(hwnd);
    } else if (WindowRec* parent = Find(w->parent)) {
        std::erase(parent->children, hwnd);
    }
    timers_.KillAllOf(hwnd);
    queue_.RemoveFor(hwnd);
    ReleaseCapture(hwnd);
    if (focus_ == hwnd) {
        focus_ = HWND{};
    }
    if (active_ == hwnd) {
        active_ = HWND{};
    }
    gdi_.DetachTarget(&w->target);
    DestroyMenu(w->systemMenu);
    const std::uint32_t index = hwnd.value & kWindowIndexMask;
    windows_[index].reset();
    windowGenerations_[index] =
        static_cast<std::uint16_t>((windowGenerations_[index] + 1) & kGenerationMask);
    if (windowGenerations_[index] == 0) {
        windowGenerations_[index] = 1;
    }
    return true;
}

bool WindowSystem::IsWindow(HWND hwnd) const {
    return Find(hwnd) != nullptr;
}

void WindowSystem::ShowOnScreen(WindowRec& w) {
    const std::string title = AnsiToUtf8(w.title);
    const bool popup = (w.style & WS_POPUP) != 0;
    TopLevelView view;
    view.hwnd = w.hwnd;
    view.screenRect = ScreenArea(w);
    view.state = w.state;
    view.popup = popup;
    view.title = title.c_str();
    view.role = w.role;
    if (popup && w.state == ShowState::Maximized) {
        view.role = WindowRole::Covering;
    } else if (w.state == ShowState::Minimized) {
        view.role = WindowRole::Icon;
    }
    view.className = w.cls->wc.lpszClassName.c_str();
    view.owner = w.owner;
    view.hasCursor = static_cast<bool>(w.cls->wc.hCursor);
    Framebuffer& shown = ShownPixels(w);
    backend_.ShowTopLevel(view, shown);
    std::erase(zOrder_, w.hwnd);
    zOrder_.push_back(w.hwnd);
    shown.MarkAllChanged();
}

bool WindowSystem::ShowWindow(HWND hwnd, int command) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    const bool wasVisible = w->visible;
    if (command == SW_HIDE) {
        if (!wasVisible) {
            return false;
        }
        w->visible = false;
        if (capture_ && (capture_ == hwnd || IsChild(hwnd, capture_))) {
            capture_ = HWND{};
        }
        if (grabbed_ == hwnd) {
            backend_.ReleaseGrab();
            grabbed_ = HWND{};
        }
        if (w->topLevel()) {
            std::erase(zOrder_, hwnd);
            backend_.HideTopLevel(hwnd);
            if (active_ == hwnd) {
                ActivateNextTopLevel(hwnd);
            }
        } else if (WindowRec* parent = Find(w->parent)) {
            InvalidateRect(parent->hwnd, &w->rect, true);
        }
        if (focus_ && (focus_ == hwnd || IsChild(hwnd, focus_))) {
            SetFocus(active_);
        }
        return true;
    }
    if (!w->topLevel()) {
        w->visible = true;
        InvalidateRect(hwnd, nullptr, true);
        return wasVisible;
    }
    if (command == SW_SHOWMAXIMIZED) {
        if (w->state != ShowState::Maximized) {
            w->normalRect = w->rect;
        }
        w->state = ShowState::Maximized;
        const RECT screen = backend_.ScreenRect();
        ResizeTopLevel(*w, screen);
        bool none = false;
        BackgroundPixel(*w, none);
        if (none && !backend_.CaptureScreen(screen, *w->pixels)) {
            w->pixels->Fill(RECT{0, 0, screen.width(), screen.height()}, 0);
        }
    } else if (command == SW_SHOWMINIMIZED ||
               (command == SW_SHOW && w->state == ShowState::Minimized)) {
        // The client keeps its pixels meanwhile, and is painted again when it is restored.
        if (w->state == ShowState::Maximized) {
            ResizeTopLevel(*w, w->normalRect);
        }
        w->state = ShowState::Minimized;
        ShowAsIcon(*w);
    } else {
        if (w->state == ShowState::Maximized) {
            ResizeTopLevel(*w, w->normalRect);
        } else if (w->state == ShowState::Minimized) {
            InvalidateRect(hwnd, nullptr, true);
        }
        w->state = ShowState::Normal;
    }
    w->visible = true;
    ShowOnScreen(*w);
    // A popup menu works beside the active window; it never takes the activation from it.
    if (w->role != WindowRole::PopupMenu) {
        SetActiveWindow(hwnd);
    }
    if (command == SW_SHOWMAXIMIZED && (w->style & WS_POPUP) != 0) {
        backend_.Grab(hwnd);
        grabbed_ = hwnd;
    }
    return wasVisible;
}

bool WindowSystem::IsWindowVisible(HWND hwnd) const {
    for (const WindowRec* w = Find(hwnd); w != nullptr; w = Find(w->parent)) {
        if (!w->visible) {
            return false;
        }
        if (w->topLevel()) {
            return true;
        }
    }
    return false;
}

bool WindowSystem::IsIconic(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    return w != nullptr && w->topLevel() && w->visible && w->state == ShowState::Minimized;
}

bool WindowSystem::IsChild(HWND parent, HWND hwnd) const {
    for (const WindowRec* w = Find(hwnd); w != nullptr && w->parent; w = Find(w->parent)) {
        if (w->parent == parent) {
            return true;
        }
    }
    return false;
}

HWND WindowSystem::FindWindow(std::string_view className, const char* title) const {
    for (const auto& w : windows_) {
        if (w && w->topLevel() && w->cls->wc.lpszClassName == className &&
            (title == nullptr || w->title == title)) {
            return w->hwnd;
        }
    }
    // Another program's window on the same display: the other instance.
    for (const ForeignWindow& f : backend_.ForeignWindows()) {
        if (f.className == className && (title == nullptr || f.title == AnsiToUtf8(title))) {
            foreignWindows_.push_back(f.id);
            return HWND{kForeignBit | static_cast<std::uint32_t>(foreignWindows_.size())};
        }
    }
    return HWND{};
}

bool WindowSystem::BringWindowToTop(HWND hwnd) {
    if ((hwnd.value & kForeignBit) != 0) {
        const std::uint32_t slot = hwnd.value & ~kForeignBit;
        return slot >= 1 && slot <= foreignWindows_.size() &&
               backend_.ActivateForeign(foreignWindows_[slot - 1]);
    }
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    WindowRec& top = TopLevelOf(*w);
    if (top.visible) {
        std::erase(zOrder_, top.hwnd);
        zOrder_.push_back(top.hwnd);
        backend_.RaiseTopLevel(top.hwnd);
    }
    return true;
}

bool WindowSystem::GetClientRect(HWND hwnd, RECT& rect) const {
    const WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    const RECT area = w->topLevel() ? ScreenArea(*w) : w->rect;
    rect = RECT{0, 0, area.width(), area.height()};
    return true;
}

bool WindowSystem::GetWindowRect(HWND hwnd, RECT& rect) const {
    const WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    rect = w->topLevel() ? ScreenArea(*w) : w->rect;
    return true;
}

bool WindowSystem::MoveWindow(HWND hwnd, int x, int y, int width, int height) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    const RECT rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (w->topLevel() && w->state == ShowState::Minimized) {
        // An icon stays one: the window goes there when it is restored.
        w->normalRect = rect;
        ResizeTopLevel(*w, rect);
    } else if (w->topLevel()) {
        w->state = ShowState::Normal;
        w->normalRect = rect;
        ResizeTopLevel(*w, rect);
        if (w->visible) {
            ShowOnScreen(*w);
        }
    } else {
        if (WindowRec* parent = Find(w->parent); parent != nullptr && w->visible) {
            InvalidateRect(parent->hwnd, &w->rect, true);
        }
        w->rect = rect;
        UpdateTargets(*w);
        InvalidateRect(hwnd, nullptr, true);
    }
    return true;
}

HWND WindowSystem::GetParent(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    return w != nullptr ? w->parent : HWND{};
}

std::string WindowSystem::GetWindowText(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    return w != nullptr ? w->title : std::string();
}

bool WindowSystem::SetWindowText(HWND hwnd, std::string_view text) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    w->title = std::string(text);
    if (w->topLevel() && w->visible && w->state == ShowState::Minimized) {
        ShowAsIcon(*w);
        ShowOnScreen(*w);
    }
    return true;
}

std::string WindowSystem::GetClassName(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    return w != nullptr ? w->cls->wc.lpszClassName : std::string();
}

DWORD WindowSystem::GetStyle(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    return w != nullptr ? w->style | (w->visible ? WS_VISIBLE : 0) | (w->enabled ? 0 : WS_DISABLED)
                        : 0;
}

bool WindowSystem::EnableWindow(HWND hwnd, bool enable) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    const bool wasDisabled = !w->enabled;
    if (w->enabled != enable) {
        w->enabled = enable;
        if (!enable) {
            if (capture_ && (capture_ == hwnd || IsChild(hwnd, capture_))) {
                ReleaseCapture(capture_);
            }
            if (focus_ && (focus_ == hwnd || IsChild(hwnd, focus_))) {
                SetFocus(HWND{});
            }
        }
        SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return wasDisabled;
}

bool WindowSystem::IsWindowEnabled(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    return w != nullptr && w->enabled;
}

bool WindowSystem::IsEffectivelyEnabled(const WindowRec& w) const {
    for (const WindowRec* p = &w; p != nullptr; p = Find(p->parent)) {
        if (!p->enabled) {
            return false;
        }
    }
    return true;
}

HWND WindowSystem::SetActiveWindow(HWND hwnd) {
    const HWND previous = active_;
    WindowRec* w = Find(hwnd);
    if (w == nullptr || !w->topLevel() || previous == hwnd) {
        if (w != nullptr && w->topLevel() && !focus_) {
            SetFocus(hwnd);
        }
        return previous;
    }
    active_ = hwnd;
    // An icon shows in its title whether it is the active window.
    for (HWND changed : {previous, hwnd}) {
        if (WindowRec* icon = Find(changed); icon != nullptr && IsIconic(changed)) {
            DrawIconOf(*icon);
        }
    }
    if (previous && IsWindow(previous)) {
        SendMessage(previous, WM_ACTIVATE, 0, 0);
    }
    SendMessage(hwnd, WM_ACTIVATE, 1, 0);
    if (!focus_ || !(focus_ == hwnd || IsChild(hwnd, focus_))) {
        SetFocus(hwnd);
    }
    return previous;
}

void WindowSystem::ActivateNextTopLevel(HWND leaving) {
    active_ = HWND{};
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        const WindowRec* w = Find(*it);
        if (*it != leaving && w != nullptr && w->role != WindowRole::PopupMenu) {
            SetActiveWindow(*it);
            return;
        }
    }
    SetFocus(HWND{});
}

HWND WindowSystem::SetFocus(HWND hwnd) {
    const HWND previous = focus_;
    if (hwnd && !IsWindow(hwnd)) {
        return previous;
    }
    if (previous == hwnd) {
        return previous;
    }
    focus_ = hwnd;
    if (previous && IsWindow(previous)) {
        SendMessage(previous, WM_KILLFOCUS, 0, 0);
    }
    if (hwnd && focus_ == hwnd) {
        SendMessage(hwnd, WM_SETFOCUS, 0, 0);
    }
    return previous;
}

HWND WindowSystem::SetCapture(HWND hwnd) {
    const HWND previous = capture_;
    if (IsWindow(hwnd)) {
        capture_ = hwnd;
    }
    return previous;
}

bool WindowSystem::ReleaseCapture(HWND holder) {
    if (!capture_ || capture_ != holder) {
        return false;
    }
    capture_ = HWND{};
    if (grabbed_ && grabbed_ == holder) {
        backend_.ReleaseGrab();
        grabbed_ = HWND{};
    }
    return true;
}

void WindowSystem::SetWindowData(HWND hwnd, void* data) {
    if (WindowRec* w = Find(hwnd)) {
        w->data = data;
    }
}

void* WindowSystem::GetWindowData(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    return w != nullptr ? w->data : nullptr;
}

LRESULT WindowSystem::DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
        case WM_SYSCOMMAND:
            return SystemCommand(hwnd, wParam);
        case WM_SYSKEYDOWN:
            // Alt+Space, wherever the focus is, opens the top-level window's system menu.
            if (WindowRec* w = Find(hwnd); w != nullptr && wParam == VK_SPACE) {
                SendMessage(TopLevelOf(*w).hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            return IsIconic(hwnd) ? IconMouse(hwnd, message) : 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, ps);
            EndPaint(hwnd, ps);
            return 0;
        }
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_QUERYOPEN:
            return 1;
        case WM_ERASEBKGND:
            return 1;
        default:
            return 0;
    }
}

POINT WindowSystem::ScreenOrigin(const WindowRec& w) const {
    const WindowRec* top = &w;
    while (!top->topLevel()) {
        top = Find(top->parent);
    }
    const RECT area = ScreenArea(*top);
    return POINT{area.left + w.target.origin.x, area.top + w.target.origin.y};
}

RECT WindowSystem::ScreenArea(const WindowRec& w) const {
    return w.state == ShowState::Minimized ? w.iconRect : w.rect;
}

Framebuffer& WindowSystem::ShownPixels(WindowRec& w) {
    return w.state == ShowState::Minimized && w.iconPixels ? *w.iconPixels : *w.pixels;
}

HWND WindowSystem::WindowAt(POINT screen) const {
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        const WindowRec* w = Find(*it);
        if (w == nullptr || !Contains(ScreenArea(*w), screen)) {
            continue;
        }
        if (w->state == ShowState::Minimized) {
            return w->hwnd;  // an icon is one piece
        }
        // Descend into the topmost visible child under the point.
        for (bool descended = true; descended;) {
            descended = false;
            for (auto c = w->children.rbegin(); c != w->children.rend(); ++c) {
                const WindowRec* child = Find(*c);
                if (child == nullptr || !child->visible || child->cls->wc.mouseTransparent) {
                    continue;
                }
                const POINT origin = ScreenOrigin(*child);
                const RECT area = Offset(RECT{0, 0, child->rect.width(), child->rect.height()},
                                         origin.x, origin.y);
                if (Contains(area, screen)) {
                    w = child;
                    descended = true;
                    break;
                }
            }
        }
        return w->hwnd;
    }
    return HWND{};
}

// ---------------------------------------------------------------------------------------------
// Painting

bool WindowSystem::InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    const RECT client{0, 0, w->rect.width(), w->rect.height()};
    const RECT area = rect != nullptr ? Intersect(*rect, client) : client;
    if (area.empty()) {
        return true;
    }
    w->invalid = Union(w->invalid, area);
    w->erase = w->erase || erase;
    InvalidateChildren(*w, area, erase);
    return true;
}

void WindowSystem::InvalidateChildren(WindowRec& w, const RECT& area, bool erase) {
    // A parent paints beneath its children: what it repaints they paint again over it.
    for (HWND child : w.children) {
        WindowRec* c = Find(child);
        if (c == nullptr || !c->visible) {
            continue;
        }
        const RECT part = Intersect(area, c->rect);
        if (part.empty()) {
            continue;
        }
        const RECT own = Offset(part, -c->rect.left, -c->rect.top);
        c->invalid = Union(c->invalid, own);
        c->erase = c->erase || erase;
        InvalidateChildren(*c, own, erase);
    }
}

bool WindowSystem::ValidateRect(HWND hwnd, const RECT* rect) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    // The invalid area is kept as one rectangle: validating part of it validates it only when
    // the part covers it.
    if (rect == nullptr || Intersect(*rect, w->invalid) == w->invalid) {
        w->invalid = RECT{};
        w->erase = false;
    }
    return true;
}

bool WindowSystem::UpdateWindow(HWND hwnd) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    if (!w->invalid.empty() && IsWindowVisible(hwnd) && !IsIconic(TopLevelOf(*w).hwnd)) {
        SendMessage(hwnd, WM_PAINT, 0, 0);
    }
    return true;
}

HDC WindowSystem::BeginPaint(HWND hwnd, PAINTSTRUCT& ps) {
    WindowRec* w = Find(hwnd);
    ps = PAINTSTRUCT{};
    if (w == nullptr) {
        return HDC{};
    }
    ps.rcPaint = w->invalid;
    ps.fErase = w->erase ? TRUE : FALSE;
    if (w->erase) {
        bool none = false;
        const Pixel background = BackgroundPixel(*w, none);
        if (!none && !w->invalid.empty()) {
            const RECT r = Offset(w->invalid, w->target.origin.x, w->target.origin.y);
            w->target.pixels->Fill(Intersect(r, w->target.clip), background);
        }
    }
    w->invalid = RECT{};
    w->erase = false;
    ps.hdc = GetDC(hwnd);
    return ps.hdc;
}

void WindowSystem::EndPaint(HWND hwnd, const PAINTSTRUCT& ps) {
    if (ps.hdc) {
        ReleaseDC(hwnd, ps.hdc);
    }
}

// ---------------------------------------------------------------------------------------------
// Messages

bool WindowSystem::PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !IsWindow(hwnd)) {
        return false;
    }
    queue_.Post(MSG{hwnd, message, wParam, lParam, GetTickCount()});
    return true;
}

LRESULT WindowSystem::SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return 0;
    }
    return w->cls->wc.lpfnWndProc(hwnd, message, wParam, lParam);
}

bool WindowSystem::Matches(const MSG& msg, HWND filter, UINT first, UINT last) const {
    if (filter && msg.hwnd != filter && !IsChild(filter, msg.hwnd)) {
        return false;
    }
    return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

bool WindowSystem::TakePaint(MSG& msg, HWND filter, UINT first, UINT last) {
    // An icon is the window system's to draw: its window paints again once restored.
    for (const auto& w : windows_) {
        if (w && w->topLevel() && w->visible && w->state != ShowState::Minimized &&
            TakePaintIn(*w, msg, filter, first, last)) {
            return true;
        }
    }
    return false;
}

bool WindowSystem::TakePaintIn(const WindowRec& w, MSG& msg, HWND filter, UINT first, UINT last) {
    // A parent before its children, and children from the bottom up, so that each paints over
    // what lies beneath it.
    if (!w.invalid.empty()) {
        const MSG paint{w.hwnd, WM_PAINT, 0, 0, GetTickCount()};
        if (Matches(paint, filter, first, last)) {
            msg = paint;
            return true;
        }
    }
    for (HWND child : w.children) {
        const WindowRec* c = Find(child);
        if (c != nullptr && c->visible && TakePaintIn(*c, msg, filter, first, last)) {
            return true;
        }
    }
    return false;
}

bool WindowSystem::PeekMessage(MSG& msg, HWND filter, UINT first, UINT last, UINT flags) {
    backend_.OnPump();
    const bool remove = (flags & PM_REMOVE) != 0;
    const auto matches = [&](const MSG& m) { return Matches(m, filter, first, last); };
    // What is drawn is shown once the work that is waiting is done: a dialog's controls,
    // each painted by a message of its own, reach the screen in one frame, not one a frame.
    MSG waiting;
    if (!queue_.Take(waiting, matches, false) && !TakePaint(waiting, filter, first, last)) {
        PresentChanged();
    }
    PollInput();
    if (queue_.Take(msg, matches, remove)) {
        return true;
    }
    // The quit belongs to the whole program, not to a window a filter names.
    if (!filter && queue_.TakeQuit(msg, matches, GetTickCount(), remove)) {
        return true;
    }
    const std::int64_t now = backend_.NowMicros();
    return TakePaint(msg, filter, first, last) ||
           timers_.TakeDue(msg, matches, now, TickAt(now), remove);
}

bool WindowSystem::GetMessage(MSG& msg, HWND filter, UINT first, UINT last) {
    while (!PeekMessage(msg, filter, first, last, PM_REMOVE)) {
        backend_.Wait(timers_.NextDue());
    }
    return msg.message != WM_QUIT;
}

bool WindowSystem::TranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
        return false;
    }
    const auto character =
        static_cast<WPARAM>((static_cast<std::uint64_t>(msg.lParam) >> 32) & 0xFF);
    if (character == 0) {
        return false;
    }
    // The character comes straight after its key, ahead of anything queued since.
    queue_.PostFirst(MSG{msg.hwnd, msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character,
                         msg.lParam & 0xFFFFFFFF, msg.time});
    return true;
}

int WindowSystem::AddMessageFilter(MessageFilter filter) {
    const int id = nextFilterId_++;
    filters_.emplace_back(id, std::move(filter));
    return id;
}

void WindowSystem::RemoveMessageFilter(int id) {
    std::erase_if(filters_, [id](const auto& f) { return f.first == id; });
}

LRESULT WindowSystem::DispatchMessage(const MSG& msg) {
    if (!msg.hwnd) {
        return 0;
    }
    if (IsKeyMessage(msg.message) || IsMouseMessage(msg.message)) {
        messagePos_ = msg.pt;
    }
    // Newest first; a filter may add or remove filters while it runs.
    for (std::size_t i = filters_.size(); i-- > 0;) {
        if (i >= filters_.size()) {
            continue;
        }
        const MessageFilter filter = filters_[i].second;
        if (filter(msg)) {
            return 0;
        }
    }
    return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void WindowSystem::PostQuitMessage(int exitCode) {
    queue_.PostQuit(exitCode);
}

void WindowSystem::ExitProgram(int exitCode) {
    if (grabbed_) {
        backend_.ReleaseGrab();
        grabbed_ = HWND{};
    }
    backend_.Teardown();
    std::fflush(nullptr);
    std::exit(exitCode);
}

// ---------------------------------------------------------------------------------------------
// Input and presentation

void WindowSystem::PollInput() {
    InputEvent event;
    while (backend_.PollInput(event)) {
        HandleInput(event);
    }
    while (backend_.PollForeignInput(event)) {
        RecordForeignInput(input_.RecordOf(event, TickAt(event.micros)));
    }
    SystemRequest request;
    while (backend_.PollRequest(request)) {
        HandleRequest(request);
    }
    if (closePending_) {
        CloseWhenNothingModal();
    }
}

void WindowSystem::HandleRequest(const SystemRequest& request) {
    switch (request.kind) {
        case RequestKind::Close:
            PostMessage(request.hwnd, WM_CLOSE, 0, 0);
            break;
        case RequestKind::Restore:
            if (IsIconic(request.hwnd)) {
                Restore(request.hwnd);
            }
            break;
        case RequestKind::EndSession:
        case RequestKind::DisplayLost:
            closePending_ = true;
            break;
    }
}

void WindowSystem::CloseWhenNothingModal() {
    // The main window's shutdown runs from the main loop, once every modal window (whose loop
    // runs inside a handler of the main window) has been closed like its close box would.
    if (!modal_.empty()) {
        const HWND innermost = modal_.back();
        if (innermost != closingModal_) {
            closingModal_ = innermost;
            PostMessage(innermost, WM_CLOSE, 0, 0);
        }
        return;
    }
    closePending_ = false;
    closingModal_ = HWND{};
    if (IsWindow(mainWindow_)) {
        PostMessage(mainWindow_, WM_CLOSE, 0, 0);
    } else {
        PostQuitMessage(0);
    }
}

void WindowSystem::EnterModal(HWND hwnd) {
    modal_.push_back(hwnd);
}

void WindowSystem::LeaveModal(HWND hwnd) {
    std::erase(modal_, hwnd);
}

void WindowSystem::RecordForeignInput(const EVENTMSG& record) {
    hooks_.Record(record);
}

void WindowSystem::HandleInput(const InputEvent& e) {
    TranslatedInput input = input_.Translate(e, TickAt(e.micros));

    // Every event passes the journal-record hooks, with its time, before it is queued;
    // unless the source of input anywhere on the display hands it to them already.
    if (!backend_.ForeignInputSeesOwnInput()) {
        hooks_.Record(input.record);
    }

    if (input.mouse) {
        cursor_ = POINT{e.x, e.y};
        DetectDoubleClick(input, cursor_);
    }
    input.message.pt = cursor_;

    HWND target;
    const WindowRec* holder = Find(capture_);
    if (input.mouse) {
        target = capture_ ? capture_ : WindowAt(POINT{e.x, e.y});
    } else if (holder != nullptr && holder->role == WindowRole::PopupMenu) {
        target = capture_;  // an open menu takes the keyboard too
    } else {
        target = focus_ ? focus_ : active_;
    }
    const WindowRec* w = Find(target);
    if (w == nullptr || (target != capture_ && !IsEffectivelyEnabled(*w))) {
        return;
    }
    if (input.mouse) {
        const POINT origin = ScreenOrigin(*w);
        input.message.lParam = InputTranslator::PackPoint(e.x - origin.x, e.y - origin.y);
    }
    input.message.hwnd = target;
    queue_.Post(input.message);
}

void WindowSystem::PresentChanged() {
    bool changed = false;
    for (HWND hwnd : zOrder_) {
        WindowRec* w = Find(hwnd);
        changed = changed || (w != nullptr && ShownPixels(*w).changed());
    }
    if (!changed) {
        return;
    }
    // At most one frame per display refresh: what is drawn between two pumps waits for the
    // next frame, and input that arrives meanwhile is queued.
    std::int64_t now = backend_.NowMicros();
    while (now < nextFrameMicros_) {
        PollInput();
        backend_.Wait(nextFrameMicros_);
        now = backend_.NowMicros();
    }
    for (HWND hwnd : zOrder_) {
        WindowRec* w = Find(hwnd);
        if (w != nullptr && ShownPixels(*w).changed()) {
            Framebuffer& shown = ShownPixels(*w);
            const RECT area = shown.TakeChanged();
            backend_.Present(hwnd, shown, area);
        }
    }
    const int rate = backend_.RefreshRate() > 0 ? backend_.RefreshRate() : 60;
    nextFrameMicros_ = now + 1'000'000 / rate;
}

// ---------------------------------------------------------------------------------------------
// Timers and the clock

UINT WindowSystem::SetTimer(HWND hwnd, UINT id, UINT periodMs) {
    if (hwnd && !IsWindow(hwnd)) {
        return 0;
    }
    return timers_.Set(hwnd, id, periodMs, backend_.NowMicros());
}

bool WindowSystem::KillTimer(HWND hwnd, UINT id) {
    return timers_.Kill(hwnd, id);
}

DWORD WindowSystem::TickAt(std::int64_t micros) const {
    return static_cast<DWORD>(static_cast<std::uint64_t>(micros / 1000));
}

DWORD WindowSystem::GetTickCount() {
    return TickAt(backend_.NowMicros());
}

TimeOfDay WindowSystem::GetTimeOfDay() {
    return backend_.LocalTime();
}

// ---------------------------------------------------------------------------------------------
// Hooks

HHOOK WindowSystem::SetWindowsHook(int kind, HOOKPROC proc) {
    if (kind != WH_JOURNALRECORD || proc == nullptr) {
        return HHOOK{};
    }
    const bool first = hooks_.empty();
    const HHOOK below = hooks_.Install(proc);
    if (first) {
        backend_.WatchForeignInput(true);
    }
    return below;
}

bool WindowSystem::UnhookWindowsHook(int kind, HOOKPROC proc) {
    if (kind != WH_JOURNALRECORD || !hooks_.Remove(proc)) {
        return false;
    }
    if (hooks_.empty()) {
        backend_.WatchForeignInput(false);
    }
    return true;
}

LRESULT WindowSystem::DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* next) {
    return hooks_.CallNext(code, wParam, lParam, next);
}

// ---------------------------------------------------------------------------------------------
// Drawing

HDC WindowSystem::GetDC(HWND hwnd) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return HDC{};
    }
    return gdi_.OpenContext(&w->target);
}

int WindowSystem::ReleaseDC(HWND hwnd, HDC dc) {
    (void)hwnd;
    return gdi_.CloseContext(dc) ? 1 : 0;
}

UINT WindowSystem::GetSystemPaletteEntries(HDC dc, UINT start, UINT count,
                                           PALETTEENTRY* entries) const {
    (void)dc;
    UINT copied = 0;
    for (UINT i = start; i < 16 && copied < count; ++i, ++copied) {
        entries[copied] = kStandardPalette[i];
    }
    return copied;
}

const Framebuffer* WindowSystem::PixelsOf(HWND hwnd, RECT* area) const {
    const WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (area != nullptr) {
        *area = w->target.clip;
    }
    return w->target.pixels;
}

// ---------------------------------------------------------------------------------------------
// Fonts and message boxes

void WindowSystem::SetFontSource(const FontSource* source) {
    fontSource_ = source;
    fonts_.clear();
}

const Font* WindowSystem::DialogFont(std::string& error) {
    // 8 points gives the classic proportions at 96 dpi: a character cell of about 6 by 13.
    constexpr int kDialogFontPoints = 8;
    const int dpi = backend_.Dpi();
    for (const auto& [fontDpi, font] : fonts_) {
        if (fontDpi == dpi) {
            return font.get();
        }
    }
    if (fontSource_ == nullptr) {
        error = "no font is installed (a program links platform_fonts for one)";
        return nullptr;
    }
    std::unique_ptr<Font> font = fontSource_->Open(kDialogFontPoints, dpi, error);
    if (!font) {
        return nullptr;
    }
    // Kept for the life of the source: what was opened at one density may still be in use
    // when the density changes.
    fonts_.emplace_back(dpi, std::move(font));
    return fonts_.back().second.get();
}

int WindowSystem::MessageBox(HWND owner, std::string_view text, std::string_view caption,
                             UINT style) {
    const MessageBoxRequest request{owner, AnsiToUtf8(text), AnsiToUtf8(caption), style};
    if (const auto answer = backend_.AnswerMessageBox(request)) {
        return *answer;
    }
    if (messageBoxRunner_ == nullptr) {
        // Nothing here can show the box: say it where it can still be read.
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return IDOK;
    }
    return messageBoxRunner_(*this, request, caption);
}

// ---------------------------------------------------------------------------------------------
// Menus

Menu* WindowSystem::FindMenu(HMENU menu) {
    return menu ? menus_.Find(menu.value) : nullptr;
}

const Menu* WindowSystem::FindMenu(HMENU menu) const {
    return menu ? menus_.Find(menu.value) : nullptr;
}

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
    if (FindMenu(w->systemMenu) == nullptr) {
        w->systemMenu = HMENU{menus_.Add(Menu::SystemMenu())};
    }
    return w->systemMenu;
}

HMENU WindowSystem::CreatePopupMenu() {
    return HMENU{menus_.Add(Menu{})};
}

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
    return m != nullptr ? m->SetEnabled(item, flags, flags) : -1;
}

int WindowSystem::GetMenuItemCount(HMENU menu) const {
    const Menu* m = FindMenu(menu);
    return m != nullptr ? static_cast<int>(m->items().size()) : -1;
}

WPARAM WindowSystem::GetMenuItemID(HMENU menu, int position) const {
    const Menu* m = FindMenu(menu);
    if (m == nullptr || position < 0 || position >= static_cast<int>(m->items().size())) {
        return 0xFFFF;
    }
    return m->items()[static_cast<std::size_t>(position)].id;
}

int WindowSystem::GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) const {
    const Menu* m = FindMenu(menu);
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

const std::vector<MenuItem>* WindowSystem::GetMenuItems(HMENU menu) const {
    const Menu* m = FindMenu(menu);
    return m != nullptr ? &m->items() : nullptr;
}

WPARAM WindowSystem::TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner,
                                    const RECT* anchor) {
    if (FindMenu(menu) == nullptr || !IsWindow(owner) || !menuRunner_) {
        return 0;
    }
    const MenuRequest request{menu, POINT{x, y}, anchor != nullptr ? *anchor : RECT{x, y, x, y},
                              owner, flags};
    // A copy: a handler that runs inside may install another runner.
    const MenuRunner runner = menuRunner_;
    const WPARAM chosen = runner(*this, request);
    const WindowRec* w = Find(owner);
    if (chosen != 0 && w != nullptr && w->systemMenu == menu) {
        // Posted, so that what the command opens runs from the program's own loop.
        PostMessage(owner, WM_SYSCOMMAND, chosen, 0);
    }
    return chosen;
}

bool WindowSystem::RepostMouseMessage(const MSG& msg) {
    const HWND target = capture_ ? capture_ : WindowAt(msg.pt);
    const WindowRec* w = Find(target);
    if (w == nullptr || !IsEffectivelyEnabled(*w)) {
        return false;
    }
    const POINT origin = ScreenOrigin(*w);
    MSG moved = msg;
    moved.hwnd = target;
    moved.lParam = InputTranslator::PackPoint(msg.pt.x - origin.x, msg.pt.y - origin.y);
    queue_.PostFirst(moved);  // ahead of the input that came after it
    return true;
}

void WindowSystem::UpdateSystemMenu(WindowRec& w) {
    // The system's own items are offered only where they make sense for the window as it is.
    const HMENU menu = w.systemMenu;
    const bool iconic = w.state == ShowState::Minimized;
    const bool maximized = w.state == ShowState::Maximized;
    const auto offer = [&](WPARAM command, bool on) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    offer(SC_RESTORE, iconic || maximized);
    offer(SC_MOVE, !maximized);
    offer(SC_SIZE, !iconic && !maximized && (w.style & WS_THICKFRAME) != 0);
    offer(SC_MINIMIZE, !iconic && (w.style & WS_MINIMIZEBOX) != 0);
    offer(SC_MAXIMIZE, !maximized && (w.style & WS_MAXIMIZEBOX) != 0);
}

// ---------------------------------------------------------------------------------------------
// Icons

HICON WindowSystem::LoadIcon(std::string_view name) {
    const IconResource* resource = resources_ != nullptr ? resources_->FindIcon(name) : nullptr;
    if (resource == nullptr) {
        return HICON{};
    }
    IconPictures icon;
    for (const std::span<const std::uint8_t> png : resource->pngs) {
        std::size_t offset = 0;
        const PngBytesIn in = [&](std::uint8_t* data, std::size_t size) {
            const std::size_t n = std::min(size, png.size() - offset);
            std::copy_n(png.data() + offset, n, data);
            offset += n;
            return n;
        };
        IconImage picture;
        std::string reason;
        // A picture that cannot be read leaves the others to choose from.
        if (DecodePngIcon(in, picture, reason) && picture.width > 0 && picture.height > 0) {
            icon.pictures.push_back(std::move(picture));
        }
    }
    if (icon.pictures.empty()) {
        return HICON{};
    }
    return HICON{icons_.Add(icon)};
}

bool WindowSystem::DestroyIcon(HICON icon) {
    IconPictures* pictures = icon ? icons_.Find(icon.value) : nullptr;
    if (pictures == nullptr) {
        return false;
    }
    *pictures = IconPictures{};
    icons_.Remove(icon.value);
    return true;
}

const IconImage* WindowSystem::GetIconImage(HICON icon, int size) const {
    const IconPictures* pictures = icon ? icons_.Find(icon.value) : nullptr;
    if (pictures == nullptr) {
        return nullptr;
    }
    const IconImage* best = nullptr;
    for (const IconImage& picture : pictures->pictures) {
        const int side = std::max(picture.width, picture.height);
        if (best == nullptr) {
            best = &picture;
            continue;
        }
        const int bestSide = std::max(best->width, best->height);
        const int distance = std::abs(side - size);
        const int bestDistance = std::abs(bestSide - size);
        if (distance < bestDistance || (distance == bestDistance && side > bestSide)) {
            best = &picture;
        }
    }
    return best;
}

void WindowSystem::ShowAsIcon(WindowRec& w) {
    std::string error;
    const IconLayout layout = LayOutIcon(DialogFont(error), AnsiToUtf8(w.title), backend_.Dpi());
    if (w.iconPlaced) {
        // Where it was, standing on the same bottom edge.
        w.iconRect = RECT{w.iconRect.left, w.iconRect.bottom - layout.size.cy,
                          w.iconRect.left + layout.size.cx, w.iconRect.bottom};
    } else {
        std::vector<RECT> others;
        for (HWND other : zOrder_) {
            const WindowRec* o = Find(other);
            if (o != nullptr && o != &w && o->state == ShowState::Minimized) {
                others.push_back(o->iconRect);
            }
        }
        const POINT place = backend_.IconPlace(layout.size, others);
        w.iconRect = RECT{place.x, place.y, place.x + layout.size.cx, place.y + layout.size.cy};
        w.iconPlaced = true;
    }
    if (!w.iconPixels) {
        w.iconPixels = std::make_unique<Framebuffer>();
    }
    if (w.iconPixels->width() != layout.size.cx || w.iconPixels->height() != layout.size.cy) {
        w.iconPixels->Resize(layout.size.cx, layout.size.cy);
    }
    DrawIconOf(w);
}

void WindowSystem::DrawIconOf(WindowRec& w) {
    if (!w.iconPixels) {
        return;
    }
    std::string error;
    const Font* font = DialogFont(error);
    const IconLayout layout = LayOutIcon(font, AnsiToUtf8(w.title), backend_.Dpi());
    if (layout.size.cx != w.iconPixels->width() || layout.size.cy != w.iconPixels->height()) {
        return;  // laid out anew when it is shown again
    }
    const IconImage* picture = GetIconImage(w.cls->wc.hIcon, layout.pictureSize);
    if (picture == nullptr) {
        if (defaultIcon_.width != layout.pictureSize) {
            defaultIcon_ = StylePainter::WindowIcon(layout.pictureSize);
        }
        picture = &defaultIcon_;
    }
    const DrawTarget target{w.iconPixels.get(), POINT{0, 0},
                            RECT{0, 0, layout.size.cx, layout.size.cy}};
    Painter painter(&target);
    const StylePainter look;
    DrawIconCell(painter, look, layout, *picture, font, active_ == w.hwnd);
}

bool WindowSystem::WantsDoubleClicks(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    return w != nullptr && (IsIconic(hwnd) || (w->cls->wc.style & CS_DBLCLKS) != 0);
}

void WindowSystem::DetectDoubleClick(TranslatedInput& input, POINT screen) {
    MSG& msg = input.message;
    if (msg.message != WM_LBUTTONDOWN) {
        if (IsButtonDown(msg.message)) {
            lastPress_ = Press{};
        }
        return;
    }
    // Told by the window under the pointer, also while a menu holds the capture, so that a
    // double click on an icon whose menu the first click opened still reaches the icon.
    const HWND under = WindowAt(screen);
    if (under && under == lastPress_.hwnd && msg.time - lastPress_.time <= kDoubleClickMs &&
        std::abs(screen.x - lastPress_.at.x) <= kClickSlop &&
        std::abs(screen.y - lastPress_.at.y) <= kClickSlop && WantsDoubleClicks(under)) {
        msg.message = WM_LBUTTONDBLCLK;
        lastPress_ = Press{};  // a third press starts again
        return;
    }
    lastPress_ = Press{under, screen, msg.time};
}

LRESULT WindowSystem::IconMouse(HWND hwnd, UINT message) {
    WindowRec* w = Find(hwnd);
    const POINT at = messagePos_;
    switch (message) {
        case WM_LBUTTONDOWN:
            w->iconPressed = true;
            w->iconDragged = false;
            w->iconPressAt = at;
            w->iconPressOrigin = POINT{w->iconRect.left, w->iconRect.top};
            SetCapture(hwnd);
            break;
        case WM_MOUSEMOVE:
            if (w->iconPressed && GetCapture() == hwnd) {
                const int dx = at.x - w->iconPressAt.x;
                const int dy = at.y - w->iconPressAt.y;
                if (std::abs(dx) > kClickSlop || std::abs(dy) > kClickSlop) {
                    w->iconDragged = true;
                }
                if (w->iconDragged) {
                    MoveOnScreen(*w, POINT{w->iconPressOrigin.x + dx, w->iconPressOrigin.y + dy});
                }
            }
            break;
        case WM_LBUTTONUP: {
            const bool clicked = w->iconPressed && !w->iconDragged;
            w->iconPressed = false;
            ReleaseCapture(hwnd);
            if (clicked) {
                OpenSystemMenu(hwnd, 0);
            }
            break;
        }
        case WM_LBUTTONDBLCLK:
            w->iconPressed = false;
            ReleaseCapture(hwnd);
            Restore(hwnd);
            break;
        default:
            break;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// System commands

LRESULT WindowSystem::SystemCommand(HWND hwnd, WPARAM command) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return 0;
    }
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
        if (SendMessage(hwnd, WM_QUERYOPEN, 0, 0) != 0 && IsWindow(hwnd)) {
            ShowWindow(hwnd, SW_SHOWNORMAL);
        }
    } else if (const WindowRec* w = Find(hwnd); w != nullptr && w->state == ShowState::Maximized) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
    }
}

RECT WindowSystem::MenuAnchor(const WindowRec& w) const {
    if (w.state == ShowState::Minimized) {
        return w.iconRect;
    }
    return RECT{w.rect.left, w.rect.top, w.rect.left, w.rect.top};
}

void WindowSystem::OpenSystemMenu(HWND hwnd, UINT flags) {
    WindowRec* w = Find(hwnd);
    if (w == nullptr || !w->visible ||
        ((w->style & WS_SYSMENU) == 0 && w->state != ShowState::Minimized)) {
        return;
    }
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    UpdateSystemMenu(*w);
    const RECT anchor = MenuAnchor(*w);
    TrackPopupMenu(menu, flags, anchor.left, anchor.bottom, hwnd, &anchor);
}

void WindowSystem::MoveOnScreen(WindowRec& w, POINT topLeft) {
    // Kept wholly on the screen, so that it can always be reached again.
    const RECT screen = backend_.ScreenRect();
    const RECT area = ScreenArea(w);
    const int x = std::max(screen.left, std::min(topLeft.x, screen.right - area.width()));
    const int y = std::max(screen.top, std::min(topLeft.y, screen.bottom - area.height()));
    if (x == area.left && y == area.top) {
        return;
    }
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
    const int step = std::max(1, (kMoveStep * backend_.Dpi() + 48) / 96);
    SetCapture(hwnd);
    std::optional<POINT> last;
    bool done = false;
    bool cancelled = false;
    bool quit = false;
    MSG msg;
    while (!done && IsWindow(hwnd) && GetCapture() == hwnd) {
        if (!GetMessage(msg, HWND{}, 0, 0)) {
            quit = true;
            break;
        }
        w = Find(hwnd);
        if (IsKeyMessage(msg.message)) {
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
                if (last) {
                    const RECT now = ScreenArea(*w);
                    MoveOnScreen(
                        *w, POINT{now.left + msg.pt.x - last->x, now.top + msg.pt.y - last->y});
                }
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
        HWND ours;
        std::uint64_t foreign = 0;
    };
    std::vector<Entry> entries;
    const HMENU list = CreatePopupMenu();
    const auto add = [&](std::string_view title, Entry entry) {
        std::string text;
        for (const char c : title) {
            text += c == '&' ? std::string("&&") : std::string(1, c);
        }
        entries.push_back(entry);
        AppendMenu(list, MF_STRING, static_cast<WPARAM>(entries.size()), text);
    };
    constexpr std::size_t kMostEntries = 1000;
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
        if (title.ok && !title.bytes.empty()) {
            add(title.bytes, Entry{HWND{}, f.id});
        }
    }
    const RECT anchor = MenuAnchor(*w);
    const WPARAM chosen =
        TrackPopupMenu(list, TPM_SELECTFIRST, anchor.left, anchor.bottom, hwnd, &anchor);
    DestroyMenu(list);
    if (chosen == 0 || chosen > entries.size()) {
        return;
    }
    const Entry& entry = entries[chosen - 1];
    if (entry.ours) {
        if (IsWindowVisible(entry.ours)) {
            SetActiveWindow(entry.ours);
            BringWindowToTop(entry.ours);
        }
    } else {
        backend_.ActivateForeign(entry.foreign);
    }
}

}  // namespace terrix::platform
