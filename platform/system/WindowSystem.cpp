/*
 * Keeps a program's windows as a tree of records and carries the classic window calls over to a
 * Backend, which owns the real screen, input and clock. Calls name a window by a handle that Find
 * checks against its slot. A top-level window owns a framebuffer and its children draw into it
 * through targets derived from their parents. PeekMessage drives the rest: it polls input into the
 * queue, shows changed pixels when no message or paint waits, then yields queued messages, the
 * quit, paints and due timers in that order. Window procedures run inside many of these calls and
 * may destroy windows, so records must be looked up again after a message is sent.
 */
#include "platform/system/WindowSystem.h"
#include "platform/system/WindowRecords.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "platform/base/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontSource.h"
#include "platform/gdi/IconLook.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/StylePainter.h"
#include "platform/os/Environment.h"
#include "platform/os/InstanceLock.h"
#include "platform/system/Resources.h"

namespace terrix::platform {

using namespace window_records;

namespace {
// The innermost window system alive. Together with enclosing_ it forms a stack: the constructor
// puts itself on top and the destructor puts the enclosing one back.
WindowSystem* gCurrentWindowSystem = nullptr;
}  // namespace

WindowSystem* CurrentWindowSystem() {
    return gCurrentWindowSystem;
}

WindowSystem::WindowSystem(Backend& backend) : backend_(backend), enclosing_(gCurrentWindowSystem) {
    windows_.resize(1);  // index 0 is no window
    // Grows in step with windows_, since one index serves both. Generations start at 1, so a
    // handle made from them has a bit set above its index.
    windowGenerations_.resize(1, 1);
    gCurrentWindowSystem = this;
}

WindowSystem::~WindowSystem() {
    ReportQueueFigures();
    // The process holds its locks for the rest of its life: a window system made inside
    // another hands them on to it. No other process can ever ask for the lock of a display
    // that is this process's own, so the last window system removes their files, and runs on
    // such displays leave nothing behind.
    if (enclosing_ != nullptr) {
        enclosing_->locksTaken_.insert(enclosing_->locksTaken_.end(), locksTaken_.begin(),
                                       locksTaken_.end());
    } else if (backend_.PrivateDisplay()) {
        for (const std::string& path : locksTaken_) {
            ::unlink(path.c_str());
        }
    }
    // Done before the windows go, so WM_DESTROY handlers that ask for the current window system
    // already get the enclosing one, or null.
    if (gCurrentWindowSystem == this) {
        gCurrentWindowSystem = enclosing_;
    }
    if (!hooks_.empty()) {
        backend_.WatchForeignInput(false);
    }
    // Walks from the last slot down to 1; with four slots it visits 3, 2 and 1. Each slot is
    // tested when it is reached, because a WM_DESTROY handler may have destroyed further windows
    // by then. Children are left out, as they go with their top-level window.
    for (std::size_t i = windows_.size(); i-- > 1;) {
        if (windows_[i] && windows_[i]->topLevel()) {
            DestroyWindow(windows_[i]->hwnd);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Windows

WindowSystem::WindowRec* WindowSystem::Find(HWND hwnd) {
    // The low 20 bits are the slot and the bits above them its generation. Comparing the whole
    // handle turns away an old one whose slot has been used again: 0x00200003 is generation 2 of
    // slot 3, and after that window is destroyed the next one there is 0x00300003. Foreign handles
    // fail here too, so calls that look their window up here treat them as no window.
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

// Names are compared exactly, case included. The classes are held by pointer, so the address
// returned stays good while classes_ grows; window records keep it as their cls.
const WindowSystem::WindowClass* WindowSystem::FindClass(std::string_view name) const {
    for (const auto& c : classes_) {
        if (c->wc.lpszClassName == name) {
            return c.get();
        }
    }
    return nullptr;
}

bool WindowSystem::RegisterClass(const WNDCLASS& wc) {
    // SendMessage calls the procedure without testing it, so a class without one must not get in.
    // A name already registered is refused and the first class stays as it was.
    if (wc.lpszClassName.empty() || wc.lpfnWndProc == nullptr || FindClass(wc.lpszClassName)) {
        return false;
    }
    classes_.push_back(std::make_unique<WindowClass>(WindowClass{wc}));
    return true;
}

// Climbs the parent links. This relies on a parent outliving its children, which is why
// DestroyWindow destroys the children before it frees the parent's record.
WindowSystem::WindowRec& WindowSystem::TopLevelOf(WindowRec& w) {
    WindowRec* top = &w;
    while (!top->topLevel()) {
        top = Find(top->parent);
        assert(top != nullptr);
    }
    return *top;
}

// Derives where a window draws: the shared framebuffer, its origin there and its clip. A child's
// origin adds up along the chain, so a control at x 5 inside a panel at x 10 draws from x 15, and
// its clip is cut by each ancestor's. The parent's target must be right first, hence the walk from
// the top down. Call it after any change to a window's rectangle or its framebuffer.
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

// Sets `none` when the class has no brush or the brush yields no pixel; the value returned then is
// 0 and stands for no colour of the class.
Pixel WindowSystem::BackgroundPixel(const WindowRec& w, bool& none) const {
    Pixel p = 0;
    none = !w.cls->wc.hbrBackground || !gdi_.BrushPixel(w.cls->wc.hbrBackground, p);
    return p;
}

// Moving keeps the pixels; a change of size, or the first call, refills the buffer and invalidates
// the whole window. The rectangle is stored before InvalidateRect, which clips to it, and the
// targets come last because they need both the new size and the buffer.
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
    // Looks only at direct children. When several share an id, the lowest in the stacking order is
    // found.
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
    // The caller gets a copy, so it may create or destroy children while walking the list.
    return p != nullptr ? p->children : std::vector<HWND>{};
}

// The backend learns role and owner from ShowOnScreen, so they are best set before the window is
// shown. Keyboard routing and activation read the role from the record at once.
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
    // Takes the lowest free slot from 1 up, and adds one only when none is free. A slot used
    // before keeps the generation that DestroyWindow advanced.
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
    // Visibility lives in the record's own flag, which GetStyle adds to the style again. The bit
    // that was asked for is acted on at the end, after WM_CREATE.
    w.style = style & ~WS_VISIBLE;
    w.parent = parent;
    w.enabled = (style & WS_DISABLED) == 0;
    w.data = createParam;
    w.id = id;
    // A default x sets y as well, and a default width sets the height: the window then lies at 0,0
    // or measures 400 by 300, whatever was passed for the other value.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    // Negative sizes become 0, so the right and bottom edges never lie before the left and top.
    const RECT rect{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // The record must be in its slot before the steps below, since InvalidateRect and SendMessage
    // find the window by its handle. The reference w stays good, as only the owning pointer moves.
    windows_[index] = std::move(rec);
    if (parent) {
        Find(parent)->children.push_back(w.hwnd);
        w.rect = rect;
        UpdateTargets(w);
    } else {
        w.normalRect = rect;
        ResizeTopLevel(w, rect);
    }
    // Copied out because the WM_CREATE handler may destroy the window and with it the record that
    // w refers to. For the same reason IsWindow is asked again before the window is shown and
    // before its handle is returned.
    const HWND hwnd = w.hwnd;
    // A handler that answers -1 refuses the creation; the window is destroyed in the usual way,
    // WM_DESTROY included.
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
    // Set before the first message goes out: a handler that calls DestroyWindow on the same window
    // gets false instead of starting again. That also keeps the record alive through the nested
    // calls, so the lookups below find it without a test for null.
    w->destroying = true;
    if (w->visible) {
        ShowWindow(hwnd, SW_HIDE);
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    w = Find(hwnd);
    // A copy, because each child takes itself out of the parent's list as it goes. The parent has
    // had its WM_DESTROY by now, so its handler still found the children in place.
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
    // From here on nothing may name the window: its timers, waiting messages, capture, focus and
    // activation are cleared while the handle is still valid.
    timers_.KillAllOf(hwnd);
    queue_.RemoveFor(hwnd);
    ReleaseCapture(hwnd);
    if (focus_ == hwnd) {
        focus_ = HWND{};
    }
    if (active_ == hwnd) {
        active_ = HWND{};
    }
    // The target is a member of the record, so drawing contexts must let go of it before the reset
    // below frees that memory.
    gdi_.DetachTarget(&w->target);
    DestroyMenu(w->systemMenu);
    const std::uint32_t index = hwnd.value & kWindowIndexMask;
    windows_[index].reset();
    // Advancing the generation makes old handles to this slot fail in Find. It has 11 bits: 0x7FF
    // plus 1 masks to 0, which is skipped in favour of 1. A very old handle could match again only
    // after the slot has been through all 2047 values.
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

// Tells the backend everything it needs to show a top-level window, as an icon or in full. The
// window also goes to the end of zOrder_, which is the top, so showing a visible window again
// raises it. The whole picture is marked as changed, so the next PresentChanged sends all of it
// and not just what was drawn last.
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
    // The state overrules the role given by SetWindowRole: a maximised popup covers the screen and
    // a minimised window is an icon. The record keeps its own role for when the state changes
    // back.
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

// Shows, hides, maximises, minimises or restores a window and returns whether it was visible
// before. Children only get a flag and a repaint; top-level windows also go through the backend
// and the activation.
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
        // A hidden window, or one inside it, must not go on receiving the mouse. The capture is
        // cleared here directly, and the grab of the display is let go separately below.
        if (capture_ && (capture_ == hwnd || IsChild(hwnd, capture_))) {
            capture_ = HWND{};
        }
        if (grabbed_ == hwnd) {
            backend_.ReleaseGrab();
            grabbed_ = HWND{};
        }
        if (w->topLevel()) {
            // Out of the stacking order before another window is activated, so the search for the
            // next one cannot come back to this one.
            std::erase(zOrder_, hwnd);
            backend_.HideTopLevel(hwnd);
            if (active_ == hwnd) {
                ActivateNextTopLevel(hwnd);
            }
        } else if (WindowRec* parent = Find(w->parent)) {
            // The parent paints what the child covered. The rectangle is already in the parent's
            // coordinates.
            InvalidateRect(parent->hwnd, &w->rect, true);
        }
        // Runs after the activation has moved, so the focus goes to the new active window, or to
        // none when active_ is empty.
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
        // The place to come back to is kept only on the way into the maximised state. Maximising
        // twice would otherwise store the screen's rectangle as the normal one.
        if (w->state != ShowState::Maximized) {
            w->normalRect = w->rect;
        }
        w->state = ShowState::Maximized;
        const RECT screen = backend_.ScreenRect();
        ResizeTopLevel(*w, screen);
        bool none = false;
        BackgroundPixel(*w, none);
        // A class without a background brush starts from a picture of the screen, taken before
        // ShowOnScreen puts the window there. When no picture can be had, the buffer is filled
        // with pixel value 0.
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
    // A maximised popup takes hold of the display's input as well. grabbed_ remembers which window
    // did, so that hiding it, releasing its capture or ending the program lets go.
    if (command == SW_SHOWMAXIMIZED && (w->style & WS_POPUP) != 0) {
        backend_.Grab(hwnd);
        grabbed_ = hwnd;
    }
    return wasVisible;
}

bool WindowSystem::IsWindowVisible(HWND hwnd) const {
    // Each window up to the top-level one must be visible: a shown control in a hidden dialog
    // counts as hidden.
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
    // Counts descendants at any depth, not just direct children. A window is not its own child.
    for (const WindowRec* w = Find(hwnd); w != nullptr && w->parent; w = Find(w->parent)) {
        if (w->parent == parent) {
            return true;
        }
    }
    return false;
}

HWND WindowSystem::FindWindow(std::string_view className, const char* title) const {
    // The program's own top-level windows come first, hidden ones included; a null title accepts
    // any.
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
            // The handle holds the position in foreignWindows_ counted from 1, so the first one
            // found is 0x80000001. BringWindowToTop takes the top bit off and subtracts 1.
            return HWND{kForeignBit | static_cast<std::uint32_t>(foreignWindows_.size())};
        }
    }
    return HWND{};
}

bool WindowSystem::AnotherInstanceRuns(std::string_view programName) {
    // The lock is asked for once for each program name. Later calls repeat the first answer, even
    // if the other instance has ended meanwhile.
    for (const InstanceAnswer& answer : otherInstances_) {
        if (answer.program == programName) {
            return answer.another;
        }
    }
    const InstanceLock::Result lock = InstanceLock::Take(programName, backend_.DisplayName());
    if (lock.outcome == InstanceLock::Outcome::Unavailable) {
        // Better two instances than none: the program runs.
        std::fprintf(stderr, "terrix: cannot tell whether another %.*s runs: %s\n",
                     static_cast<int>(programName.size()), programName.data(), lock.why.c_str());
    }
    const bool another = lock.outcome == InstanceLock::Outcome::HeldByAnother;
    otherInstances_.push_back(InstanceAnswer{std::string(programName), another, lock.holder});
    if (lock.outcome == InstanceLock::Outcome::Taken) {
        // Kept for HoldsInstanceLock and for the destructor, which hands the paths on or removes
        // the files.
        locksTaken_.push_back(lock.path);
    }
    return another;
}

long WindowSystem::InstanceHolder(std::string_view programName) const {
    for (const InstanceAnswer& answer : otherInstances_) {
        if (answer.program == programName) {
            return answer.holder;
        }
    }
    // Zero also when AnotherInstanceRuns was never asked about this name, since only that call
    // fills the list.
    return 0;
}

bool WindowSystem::HoldsInstanceLock(std::string_view programName) const {
    // With the slash in front only a whole file name matches the end of a path: "/b" does not
    // match "/tmp/ab".
    std::string file = "/";
    file += InstanceLock::FileName(programName, backend_.DisplayName());
    return std::any_of(locksTaken_.begin(), locksTaken_.end(),
                       [&](const std::string& path) { return path.ends_with(file); });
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
    // A child raises the top-level window it lies in; the order among the children stays. A hidden
    // window is left alone, yet the call still returns true.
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
    // For an icon this is the icon's size, not that of the window it stands for.
    const RECT area = w->topLevel() ? ScreenArea(*w) : w->rect;
    rect = RECT{0, 0, area.width(), area.height()};
    return true;
}

bool WindowSystem::GetWindowRect(HWND hwnd, RECT& rect) const {
    const WindowRec* w = Find(hwnd);
    if (w == nullptr) {
        return false;
    }
    // Screen coordinates for a top-level window, but the parent's coordinates for a child.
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
        // Placing a maximised window by hand makes it a normal one, and the new place becomes the
        // one it is restored to.
        w->state = ShowState::Normal;
        w->normalRect = rect;
        ResizeTopLevel(*w, rect);
        if (w->visible) {
            ShowOnScreen(*w);
        }
    } else {
        // The old place is invalidated in the parent before the rectangle changes, while w->rect
        // still says where it was. The new place is painted by the child itself.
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
    // The title is part of the icon's picture, so that picture is drawn anew and shown again.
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

// Returns whether the window was disabled before. Capture and focus are taken away before
// WM_ENABLE, so its handler finds the window already cut off from input. Setting the state it
// already has sends nothing.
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
    // One disabled ancestor is enough to keep input from the whole subtree, though IsWindowEnabled
    // still reports the window's own flag.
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
    // Nothing to switch for an unknown window, a child or the window that is already active. A
    // valid top-level window still gets the focus when nobody has it.
    if (w == nullptr || !w->topLevel() || previous == hwnd) {
        if (w != nullptr && w->topLevel() && !focus_) {
            SetFocus(hwnd);
        }
        return previous;
    }
    // Set before any message goes out, so both WM_ACTIVATE handlers see the new active window. The
    // old one is told first, with 0, and then the new one, with 1.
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
    // A handler of WM_ACTIVATE may have put the focus on a control inside the window; it stays
    // there. Otherwise the window itself takes it.
    if (!focus_ || !(focus_ == hwnd || IsChild(hwnd, focus_))) {
        SetFocus(hwnd);
    }
    return previous;
}

void WindowSystem::ActivateNextTopLevel(HWND leaving) {
    // Cleared first, so that SetActiveWindow finds no previous window and sends no WM_ACTIVATE to
    // the one that is leaving. The search goes from the topmost window down and passes over popup
    // menus; if none is left, the focus is cleared too.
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
    // Changed before the messages, so a WM_KILLFOCUS handler that asks sees the new holder. If
    // that handler moves the focus on, the test below fails and this window gets no WM_SETFOCUS
    // for a focus it no longer has.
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
    // An unknown or empty handle leaves the capture where it is; only ReleaseCapture, called for
    // the holder, gives it up from here.
    if (IsWindow(hwnd)) {
        capture_ = hwnd;
    }
    return previous;
}

bool WindowSystem::ReleaseCapture(HWND holder) {
    // Only the window that holds the capture can end it, so callers may try this for any window,
    // as DestroyWindow does. If the same window had grabbed the display, the grab ends with it.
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

// What a window does with messages its own procedure leaves alone. Messages not named here answer
// 0.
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
        // Validates the window even though nothing is drawn beyond the background. Without that,
        // TakePaint would find the same invalid area again and yield WM_PAINT without end.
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
    // The target's origin counts from the top-level window's corner: a control at 10,20 in a
    // window at 100,50 starts at 110,70 on the screen.
    return POINT{area.left + w.target.origin.x, area.top + w.target.origin.y};
}

RECT WindowSystem::ScreenArea(const WindowRec& w) const {
    return w.state == ShowState::Minimized ? w.iconRect : w.rect;
}

Framebuffer& WindowSystem::ShownPixels(WindowRec& w) {
    // A minimised window without an icon picture yet falls back on its client pixels, so the
    // caller gets a buffer either way.
    return w.state == ShowState::Minimized && w.iconPixels ? *w.iconPixels : *w.pixels;
}

// Searches the shown top-level windows from the top down, then goes from child to child to the
// deepest one under the point. Disabled windows are found too; HandleInput decides about those. A
// child that lets the mouse through is skipped together with everything inside it.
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
    // A null rectangle means the whole window, and one that reaches outside is cut to it. An area
    // that is empty after the cut changes nothing but still counts as success.
    const RECT client{0, 0, w->rect.width(), w->rect.height()};
    const RECT area = rect != nullptr ? Intersect(*rect, client) : client;
    if (area.empty()) {
        return true;
    }
    // The sum is one bounding rectangle: (0,0,10,10) and (90,90,100,100) together give
    // (0,0,100,100). A wish to erase, once made, stays until the window is painted or validated.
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
        // Into the child's own coordinates: with the child at 30,40 in its parent, the point 35,45
        // becomes 5,5.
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
    // Sends WM_PAINT at once, past the queue, and only when something is invalid and can be seen.
    // An icon's window waits until it is restored.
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
            // The invalid area counts from the window's corner and the buffer from the top-level
            // window's, so it is shifted by the origin. The clip keeps the fill inside the window
            // and its ancestors.
            const RECT r = Offset(w->invalid, w->target.origin.x, w->target.origin.y);
            w->target.pixels->Fill(Intersect(r, w->target.clip), background);
        }
    }
    // Cleared before the program draws, so anything invalidated during the painting counts as new
    // and brings another WM_PAINT.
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
    // A message without a window is accepted: it reaches the program's loop, but DispatchMessage
    // hands it to nobody.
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
    // Runs the procedure right here, on the caller's stack. It may destroy any window, this one
    // included, so w must not be used after the call. An unknown window has answered 0 above.
    return w->cls->wc.lpfnWndProc(hwnd, message, wParam, lParam);
}

bool WindowSystem::Matches(const MSG& msg, HWND filter, UINT first, UINT last) const {
    // A filter window stands for itself and all its descendants. Zero for both limits accepts
    // every message; otherwise both ends belong to the range.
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
        // Made up from the invalid area rather than taken from the queue, so it is offered again
        // until BeginPaint or ValidateRect clears that area.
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
    backend_.watched().ServiceReady();
    const bool remove = (flags & PM_REMOVE) != 0;
    const auto matches = [&](const MSG& m) { return Matches(m, filter, first, last); };
    // What is drawn is shown once the work that is waiting is done: a dialog's controls,
    // each painted by a message of its own, reach the screen in one frame, not one a frame.
    MSG waiting;
    // A look without removing. Timers do not count as waiting work here, so a due timer does not
    // hold back what was drawn.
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
    // One reading of the clock decides which timer is due and also stamps its message. TakePaint
    // ignores `remove`, since a paint goes away only by being painted or validated.
    const std::int64_t now = backend_.NowMicros();
    return TakePaint(msg, filter, first, last) ||
           timers_.TakeDue(msg, matches, now, TickAt(now), remove);
}

bool WindowSystem::GetMessage(MSG& msg, HWND filter, UINT first, UINT last) {
    while (!PeekMessage(msg, filter, first, last, PM_REMOVE)) {
        // Sleeps until input or the next timer; NextDue gives -1 when no timer runs. PeekMessage
        // has just found nothing to do, so what was drawn has had its chance to be shown.
        backend_.Wait(timers_.NextDue());
    }
    return msg.message != WM_QUIT;
}

bool WindowSystem::TranslateMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
        return false;
    }
    // The character travels in bits 32 to 39 of a key message's lParam. For 0x6100000001 that is
    // 0x61, the letter a, and the character message keeps the low half, 1. Zero means the key
    // makes no character.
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
        // A filter that ran before may have removed several, which leaves the index past the end;
        // those places are skipped until it fits again.
        if (i >= filters_.size()) {
            continue;
        }
        // A copy, so that a filter which removes itself, or makes the list grow, does not pull the
        // function away while it runs. The first filter that returns true swallows the message.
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
    // The destructor, which otherwise reports the figures, does not run on this way out.
    ReportQueueFigures();
    if (grabbed_) {
        backend_.ReleaseGrab();
        grabbed_ = HWND{};
    }
    backend_.Teardown();
    backend_.EndProcess(exitCode);
    std::abort();  // EndProcess does not return
}

void WindowSystem::ReportQueueFigures() const {
    // For measuring a flood of input from outside; nothing is said unless asked.
    if (!EnvironmentVariable("TERRIX_QUEUE_FIGURES")) {
        return;
    }
    const MessageQueue::Figures& f = queue_.figures();
    std::fprintf(stderr,
                 "terrix: queue: most waiting %zu, most input %zu, moves merged %llu, input "
                 "dropped %llu\n",
                 f.mostQueued, f.mostInput, static_cast<unsigned long long>(f.coalescedMoves),
                 static_cast<unsigned long long>(f.droppedInput));
}

// ---------------------------------------------------------------------------------------------
// Input and presentation

void WindowSystem::PollInput() {
    // Takes in everything the backend has: own input goes to the queue, input for other programs
    // only to the hooks, and requests come last, so a WM_CLOSE lines up behind input already read.
    // A pending close is looked at on each poll, which is how it moves on as the modal loops end.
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
            // The main window's close ends the program: while a modal loop runs inside one of
            // its handlers, not under that loop's feet, but as at the session's end.
            if (request.hwnd == mainWindow_ && !modal_.empty()) {
                AskToClose();
            } else {
                PostMessage(request.hwnd, WM_CLOSE, 0, 0);
            }
            break;
        case RequestKind::Restore:
            if (IsIconic(request.hwnd)) {
                Restore(request.hwnd);
            }
            break;
        case RequestKind::EndSession:
        case RequestKind::DisplayLost:
            AskToClose();
            break;
        case RequestKind::ScreenResized:
            FitMaximizedToScreen();
            break;
        case RequestKind::Moved:
            TakePlaceFromDisplay(request.hwnd, request.place);
            break;
        case RequestKind::FocusChanged:
            // An icon's title shows whether it is the active window of the display.
            for (HWND hwnd : zOrder_) {
                if (WindowRec* w = Find(hwnd); w != nullptr && IsIconic(hwnd)) {
                    DrawIconOf(*w);
                }
            }
            break;
    }
}

void WindowSystem::TakePlaceFromDisplay(HWND hwnd, POINT place) {
    // A window manager may put a window elsewhere than it was asked to (out of a panel's
    // way): the input, the menus and the drags go by where the display shows it.
    WindowRec* w = Find(hwnd);
    if (w == nullptr || !w->topLevel() || !w->visible) {
        return;
    }
    if (w->state == ShowState::Minimized) {
        w->iconRect = Offset(w->iconRect, place.x - w->iconRect.left, place.y - w->iconRect.top);
    } else if (w->state == ShowState::Normal) {
        // Only the place changes, and the backend is not asked to move anything, as the window is
        // already there. The targets stay right, because they count from the window's own corner.
        // A maximised window keeps its rectangle.
        w->rect = Offset(w->rect, place.x - w->rect.left, place.y - w->rect.top);
        w->normalRect = w->rect;
    }
}

void WindowSystem::FitMaximizedToScreen() {
    const RECT screen = backend_.ScreenRect();
    std::vector<HWND> covering;
    for (const auto& w : windows_) {
        if (w && w->topLevel() && w->state == ShowState::Maximized && w->rect != screen) {
            covering.push_back(w->hwnd);
        }
    }
    // Each is told of its new size; a handler may destroy windows meanwhile.
    for (HWND hwnd : covering) {
        WindowRec* w = Find(hwnd);
        if (w == nullptr || w->state != ShowState::Maximized) {
            continue;
        }
        ResizeTopLevel(*w, screen);
        if (w->visible) {
            ShowOnScreen(*w);
        }
        SendMessage(
            hwnd, WM_SIZE, SIZE_MAXIMIZED,
            MAKELPARAM(static_cast<WORD>(screen.width()), static_cast<WORD>(screen.height())));
    }
}

void WindowSystem::AskToClose() {
    // The first request starts the clock for the deadline; further ones do not push it back.
    if (!closePending_) {
        closePending_ = true;
        closeAskedMicros_ = backend_.NowMicros();
    }
}

void WindowSystem::CloseWhenNothingModal() {
    // The main window's shutdown runs from the main loop, once every modal window (whose loop
    // runs inside a handler of the main window) has been closed like its close box would.
    if (!modal_.empty()) {
        // A modal loop that does not end when asked must not keep the program from ending:
        // past the deadline the main window's shutdown runs in the midst of the loops, and the
        // program ends there, never returning into them (their owner has gone).
        if (backend_.NowMicros() - closeAskedMicros_ >= kModalCloseDeadlineMs * 1000 &&
            IsWindow(mainWindow_)) {
            std::fprintf(stderr,
                         "terrix: a modal loop did not end when asked: the program ends "
                         "from inside it\n");
            SendMessage(mainWindow_, WM_CLOSE, 0, 0);
            ExitProgram(0);
        }
        const HWND innermost = modal_.back();
        // Each modal window is asked only once, from the innermost out. With A open and B inside
        // it, B gets WM_CLOSE; when B has left, a later poll asks A, and with A gone the main
        // window is asked.
        if (innermost != closingModal_) {
            closingModal_ = innermost;
            PostMessage(innermost, WM_CLOSE, 0, 0);
        }
        return;
    }
    closePending_ = false;
    closingModal_ = HWND{};
    if (IsWindow(mainWindow_)) {
        // Posted rather than sent, so the shutdown runs from the message loop. Without a main
        // window the program is simply told to quit.
        PostMessage(mainWindow_, WM_CLOSE, 0, 0);
    } else {
        PostQuitMessage(0);
    }
}

void WindowSystem::EnterModal(HWND hwnd) {
    // The order is the nesting: the last entry is the innermost loop. Each call needs its
    // LeaveModal, or a pending close would wait for that window until the deadline.
    modal_.push_back(hwnd);
}

void WindowSystem::LeaveModal(HWND hwnd) {
    std::erase(modal_, hwnd);
}

void WindowSystem::RecordForeignInput(const EVENTMSG& record) {
    hooks_.Record(record);
}

void WindowSystem::HandleInput(const InputEvent& e) {
    // Turns one event from the backend into a message with a target window. The translation
    // supplies both the record for the hooks and the message for the queue, so the hooks see
    // events even when no window takes them.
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
    // Key messages carry the pointer's last known place too.
    input.message.pt = cursor_;

    HWND target;
    const WindowRec* holder = Find(capture_);
    if (input.mouse) {
        // The capture goes before whatever lies under the pointer. Without one, the window under
        // it is the target.
        target = capture_ ? capture_ : WindowAt(POINT{e.x, e.y});
    } else if (holder != nullptr && holder->role == WindowRole::PopupMenu) {
        target = capture_;  // an open menu takes the keyboard too
    } else {
        target = focus_ ? focus_ : active_;
    }
    const WindowRec* w = Find(target);
    // Input for a disabled window is dropped, not passed to its parent. The window with the
    // capture is exempt.
    if (w == nullptr || (target != capture_ && !IsEffectivelyEnabled(*w))) {
        return;
    }
    if (input.mouse) {
        const POINT origin = ScreenOrigin(*w);
        // Counted from the target's corner: the pointer at 130,90 over a window that starts at
        // 110,70 gives 20,20. Under capture the pointer may be outside, and the values may then be
        // negative.
        input.message.lParam = InputTranslator::PackPoint(e.x - origin.x, e.y - origin.y);
    }
    input.message.hwnd = target;
    if (!queue_.PostInput(input.message) && input.message.message == WM_LBUTTONDOWN) {
        // A press that the window never saw is no first half of a double click.
        lastPress_ = Press{};
    }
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
    // next frame. Input that arrives meanwhile is dispatched first, and what was drawn goes
    // out at the first pump at or after the frame's time, so a key that ends blanking need
    // not wait for the frame, and a stream of input never holds the frame back.
    std::int64_t now = backend_.NowMicros();
    while (now < nextFrameMicros_) {
        const std::uint64_t arrived = queue_.arrivals();
        PollInput();
        // Something was queued or merged while waiting. The pixels stay marked as changed, so a
        // later pump shows them after that message has been handled.
        if (queue_.arrivals() != arrived) {
            return;
        }
        backend_.Wait(nextFrameMicros_);
        now = backend_.NowMicros();
    }
    for (HWND hwnd : zOrder_) {
        WindowRec* w = Find(hwnd);
        if (w != nullptr && ShownPixels(*w).changed()) {
            Framebuffer& shown = ShownPixels(*w);
            // Takes the changed area and clears the mark in one step, so that only what is drawn
            // after this counts as changed next time.
            const RECT area = shown.TakeChanged();
            backend_.Present(hwnd, shown, area);
        }
    }
    const int rate = backend_.RefreshRate() > 0 ? backend_.RefreshRate() : 60;
    // Counted from this frame's time, so frames that were missed are not made up for. At 60 a
    // second the next is due 16666 microseconds later; a rate that is not known counts as 60.
    nextFrameMicros_ = now + 1'000'000 / rate;
}

// ---------------------------------------------------------------------------------------------
// Timers and the clock

UINT WindowSystem::SetTimer(HWND hwnd, UINT id, UINT periodMs) {
    // An empty handle is allowed and starts a timer that belongs to no window; TimerQueue then
    // picks the id.
    if (hwnd && !IsWindow(hwnd)) {
        return 0;
    }
    return timers_.Set(hwnd, id, periodMs, backend_.NowMicros());
}

bool WindowSystem::KillTimer(HWND hwnd, UINT id) {
    return timers_.Kill(hwnd, id);
}

DWORD WindowSystem::TickAt(std::int64_t micros) const {
    // Milliseconds cut to the width of a DWORD, so the count wraps round to 0 after about 49.7
    // days. Differences taken in unsigned arithmetic stay right across the wrap.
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
    // Foreign input is watched only while a hook is installed: the first one starts the watching
    // and removing the last one stops it.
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
    // There are 16 entries: asking for 10 from entry 10 copies 6, and a start of 16 or more copies
    // none. The return value is the number written.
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
    // For a child this is the top-level window's whole buffer; `area` tells which part of it the
    // child may draw in.
    return w->target.pixels;
}

// ---------------------------------------------------------------------------------------------
// Fonts and message boxes

void WindowSystem::SetFontSource(const FontSource* source) {
    fontSource_ = source;
    // Frees the fonts opened so far, so pointers that DialogFont returned earlier must not be used
    // after this.
    fonts_.clear();
}

const Font* WindowSystem::DialogFont(std::string& error) {
    // 8 points gives the classic proportions at 96 dpi: a character cell of about 6 by 13.
    constexpr int kDialogFontPoints = 8;
    const int dpi = backend_.Dpi();
    // One font is kept for each density. A failure is not remembered, so the next call tries
    // again.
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
    // The backend may answer by itself, without a box on the screen. Otherwise the runner shows
    // one, and with no runner the text goes to standard error and the answer is IDOK.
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

}  // namespace terrix::platform
