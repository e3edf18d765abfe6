#include "platform/backends/x11/TopLevelWindows.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/backends/x11/DisplayLoss.h"
#include "platform/backends/x11/IconRow.h"
#include "platform/backends/x11/InputGrab.h"
#include "platform/backends/x11/SystemClock.h"
#include "platform/backends/x11/WindowManagerSide.h"
#include "platform/backends/x11/XWindowProperties.h"

namespace terrix::platform {

struct TopLevelWindows::Window {
    HWND hwnd;
    SDL_Window* sdl = nullptr;
    ::Window xwindow = None;
    const Framebuffer* pixels = nullptr;  // what to show again when the window is exposed
    WindowRole role = WindowRole::Normal;
    bool popup = false;
    bool hasCursor = true;
    HWND owner;
    bool shown = false;
    // Its top left on the screen, as the window system knows it: where it was put, or where
    // the display was last found to show it.
    POINT place;
    // The blank window's: where the keyboard's focus was before it came up, to go back there.
    ::Window focusBefore = None;
    int revertBefore = RevertToParent;
    // Destroyed by another client: the display tells nothing of it any more.
    bool destroyedByOther = false;
};

namespace {

// The desktop number that names all of them.
constexpr unsigned long kEveryDesktop = 0xFFFFFFFF;

bool IsMapped(Display* display, ::Window xwindow) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, xwindow, &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

// SDL shows a window by asking for its map and then waiting, with no end, for the map to be
// done. A window manager that starts at the same moment can drop that request (openbox does,
// started beside the programs as at a login), and the program would hang there. So the map is
// asked for here first, and again every quarter of a second, and SDL is called once the window
// is mapped. Should it still not be after a few seconds, a map event of our own stands in for
// the missing one, so that SDL's wait ends; the window manager may still map it later.
void MapWithoutHanging(Display* display, ::Window xwindow) {
    constexpr std::int64_t kAskEveryMicros = 250'000;
    constexpr std::int64_t kGiveUpMicros = 3'000'000;
    constexpr int kGiveUpMs = 3000;
    const std::int64_t start = MonotonicMicros();
    std::int64_t nextAsk = start;
    for (std::int64_t now = start; now < start + kGiveUpMicros; now = MonotonicMicros()) {
        if (now >= nextAsk) {
            XMapRaised(display, xwindow);
            nextAsk = now + kAskEveryMicros;
        }
        // The answer says whether the map is done; if not, its event is still to come, so the
        // connection turns readable when it is (or the time to ask again comes first).
        if (IsMapped(display, xwindow)) {
            return;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        const std::int64_t until = std::min(nextAsk, start + kGiveUpMicros);
        ::poll(&connection, 1, static_cast<int>((until - now + 999) / 1000));
    }
    std::fprintf(stderr, "The window manager did not show window 0x%lx within %d s\n", xwindow,
                 kGiveUpMs / 1000);
    XEvent standIn{};
    standIn.xmap.type = MapNotify;
    standIn.xmap.send_event = True;
    standIn.xmap.display = display;
    standIn.xmap.event = xwindow;
    standIn.xmap.window = xwindow;
    XPutBackEvent(display, &standIn);
}

// Above everything and out of the window manager's hands.
bool IsOverride(WindowRole role) {
    return role == WindowRole::PopupMenu || role == WindowRole::Covering;
}

InputGrab::Purpose PurposeOf(WindowRole role) {
    return role == WindowRole::Covering ? InputGrab::Purpose::Cover : InputGrab::Purpose::Menu;
}

Uint32 FlagsOf(WindowRole role, bool popup) {
    // Hidden at first: the X properties that the window manager reads at the first showing
    // are set in between.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    switch (role) {
        case WindowRole::Normal:
            if (popup) {
                flags |= SDL_WINDOW_BORDERLESS;
            }
            break;
        case WindowRole::Dialog:
            // We draw the caption and the frame ourselves.
            flags |= SDL_WINDOW_BORDERLESS;
            break;
        case WindowRole::Icon:
        case WindowRole::Covering:
            flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
            break;
        case WindowRole::PopupMenu:
            flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
            break;
    }
    return flags;
}

}  // namespace

TopLevelWindows::TopLevelWindows(DisplayLoss& loss, InputGrab* grab, WindowManagerSide* manager)
    : loss_(loss), grab_(grab), manager_(manager) {}

TopLevelWindows::~TopLevelWindows() {
    if (loss_.lost()) {
        Abandon();
    } else {
        DestroyEvery();
    }
}

bool TopLevelWindows::ManagerRuns() {
    return manager_ != nullptr && manager_->HasWindowManager();
}

bool TopLevelWindows::Create(Window& w, const TopLevelView& view) {
    const RECT& r = view.screenRect;
    const bool covering = view.role == WindowRole::Covering;
    // Only a window over the whole screen asks the compositor to step aside.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, covering ? "1" : "0");
    // The blank window must lie above full-screen windows and panels too, which the window
    // manager keeps above the windows it manages: it is not managed.
    SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, covering ? "1" : "0");
    // Sized by hand, also for the blank window: a desktop full-screen window covers one
    // monitor only, and stays 1x1 without a window manager.
    SDL_Window* sdl = nullptr;
    loss_.Guard([&] {
        sdl = SDL_CreateWindow(view.title, r.left, r.top, std::max(r.width(), 1),
                               std::max(r.height(), 1), FlagsOf(view.role, view.popup));
    });
    SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "0");
    if (sdl == nullptr) {
        if (!loss_.lost()) {
            std::fprintf(stderr, "terrix: cannot create a window: %s\n", SDL_GetError());
        }
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdl, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        SDL_DestroyWindow(sdl);
        return false;
    }
    w.sdl = sdl;
    w.xwindow = info.info.x11.window;
    display_ = info.info.x11.display;
    Display* display = display_;

    // SDL marks a borderless window as a transient of the root where no window manager has
    // named the Motif hints yet; a manager that starts later would keep it above the others.
    // The hints say it for every manager.
    if ((FlagsOf(view.role, view.popup) & SDL_WINDOW_BORDERLESS) != 0) {
        SetBorderless(display, w.xwindow);
        XDeleteProperty(display, w.xwindow, XA_WM_TRANSIENT_FOR);
    }
    // Other programs find the window by its class: the other instance, the task list.
    if (view.className != nullptr && *view.className != '\0') {
        XClassHint hint;
        hint.res_name = const_cast<char*>(view.className);
        hint.res_class = const_cast<char*>(view.className);
        XSetClassHint(display, w.xwindow, &hint);
    }
    switch (view.role) {
        case WindowRole::Dialog:
            SetAtomProperty(display, w.xwindow, "_NET_WM_WINDOW_TYPE",
                            "_NET_WM_WINDOW_TYPE_DIALOG");
            break;
        case WindowRole::Icon:
            // Our other programs put their icons beside the ones so marked.
            SetCardinalProperty(display, w.xwindow, WindowManagerSide::kIconProperty,
                                static_cast<unsigned long>(getpid()));
            break;
        default:
            break;
    }
    SetCursorOf(w);
    return true;
}

void TopLevelWindows::SetCursorOf(Window& w) {
    // A window without a cursor of its own shows the one of the window beneath: the pointer
    // keeps the look it had.
    if (!w.hasCursor) {
        XUndefineCursor(display_, w.xwindow);
        return;
    }
    if (arrow_ == 0) {
        arrow_ = XCreateFontCursor(display_, XC_left_ptr);
    }
    XDefineCursor(display_, w.xwindow, arrow_);
}

void TopLevelWindows::PrepareToShow(Window& w) {
    Display* display = display_;
    if (w.role == WindowRole::Dialog) {
        const Window* owner = Find(w.owner);
        if (owner != nullptr && owner->xwindow != None) {
            XSetTransientForHint(display, w.xwindow, owner->xwindow);
        }
    }
    if (w.shown) {
        return;
    }
    // A window manager forgets a window's states when it is hidden: they are given again at
    // every showing.
    switch (w.role) {
        case WindowRole::Dialog:
            AddStateBeforeShowing(display, w.xwindow, "_NET_WM_STATE_MODAL");
            break;
        case WindowRole::Icon:
            AddStateBeforeShowing(display, w.xwindow, "_NET_WM_STATE_BELOW");
            // On every virtual desktop, as the desktop's own icons are.
            SetCardinalProperty(display, w.xwindow, "_NET_WM_DESKTOP", kEveryDesktop);
            AddStateBeforeShowing(display, w.xwindow, "_NET_WM_STATE_STICKY");
            [[fallthrough]];
        case WindowRole::PopupMenu:
        case WindowRole::Covering:
            AddStateBeforeShowing(display, w.xwindow, "_NET_WM_STATE_SKIP_TASKBAR");
            AddStateBeforeShowing(display, w.xwindow, "_NET_WM_STATE_SKIP_PAGER");
            break;
        case WindowRole::Normal:
            break;
    }
}

void TopLevelWindows::AfterShown(Window& w, std::int64_t nowMicros) {
    Display* display = display_;
    switch (w.role) {
        case WindowRole::Icon:
            // SDL shows a window raised; an icon lies beneath the others.
            XLowerWindow(display, w.xwindow);
            break;
        case WindowRole::PopupMenu:
            XRaiseWindow(display, w.xwindow);
            Claim(w.hwnd, nowMicros);
            break;
        case WindowRole::Covering:
            XRaiseWindow(display, w.xwindow);
            break;
        default:
            break;
    }
    XFlush(display);
}

void TopLevelWindows::Show(const TopLevelView& view, Framebuffer& pixels, std::int64_t nowMicros) {
    if (loss_.lost()) {
        return;
    }
    lastNowMicros_ = nowMicros;
    Window* w = Find(view.hwnd);
    if (w == nullptr) {
        windows_.push_back(std::make_unique<Window>());
        w = windows_.back().get();
        w->hwnd = view.hwnd;
    }
    // SDL would wait for ever for a destroyed window to be mapped.
    if (w->destroyedByOther) {
        return;
    }
    // The role decides things that are fixed when an X window is made: its borders, whether
    // the window manager handles it at all.
    if (w->sdl != nullptr && (w->role != view.role || w->popup != view.popup)) {
        DestroySdl(*w);
    }
    const bool cursorChanged = w->sdl != nullptr && w->hasCursor != view.hasCursor;
    w->role = view.role;
    w->popup = view.popup;
    w->hasCursor = view.hasCursor;
    w->owner = view.owner;
    w->pixels = &pixels;

    const RECT& r = view.screenRect;
    // Put anew: what the display said of its place before is past.
    w->place = POINT{r.left, r.top};
    std::erase_if(requests_, [&](const SystemRequest& q) {
        return q.kind == RequestKind::Moved && q.hwnd == w->hwnd;
    });
    if (w->sdl == nullptr) {
        if (!Create(*w, view)) {
            return;
        }
    } else {
        loss_.Guard([&] {
            SDL_SetWindowTitle(w->sdl, view.title);
            SDL_SetWindowPosition(w->sdl, r.left, r.top);
            SDL_SetWindowSize(w->sdl, std::max(r.width(), 1), std::max(r.height(), 1));
        });
    }
    if (cursorChanged) {
        SetCursorOf(*w);
    }
    PrepareToShow(*w);
    if (w->role == WindowRole::Covering && !w->shown) {
        // Without a window manager SDL gives a window that it shows the focus.
        XGetInputFocus(display_, &w->focusBefore, &w->revertBefore);
    }
    if (!loss_.Guard([&] {
            if (!IsMapped(display_, w->xwindow)) {
                MapWithoutHanging(display_, w->xwindow);
            }
            SDL_ShowWindow(w->sdl);
        })) {
        return;
    }
    w->shown = true;
    std::erase(stack_, w->hwnd);
    stack_.push_back(w->hwnd);
    AfterShown(*w, nowMicros);
    Present(w->hwnd, pixels, RECT{0, 0, pixels.width(), pixels.height()});
}

void TopLevelWindows::Unmap(Window& w) {
    Unclaim(w.hwnd);
    if (covering_ == w.hwnd) {
        covering_ = HWND{};
    }
    std::erase(stack_, w.hwnd);
    if (w.sdl == nullptr || !w.shown) {
        return;
    }
    const bool focused = (SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
    w.shown = false;
    // SDL waits for the news that the window is unmapped, which a destroyed window never
    // sends: it is given to SDL here.
    if (w.destroyedByOther && display_ != nullptr) {
        XEvent unmapped{};
        unmapped.xunmap.type = UnmapNotify;
        unmapped.xunmap.display = display_;
        unmapped.xunmap.event = w.xwindow;
        unmapped.xunmap.window = w.xwindow;
        XPutBackEvent(display_, &unmapped);
    }
    if (!loss_.Guard([&] { SDL_HideWindow(w.sdl); })) {
        return;
    }
    // A window that goes takes the focus with it.
    NoteFocus();
    if (w.role == WindowRole::Covering && GiveFocusBack(w)) {
        return;
    }
    // Without a window manager the focus goes nowhere when its window goes: keys would
    // reach no one.
    if (focused && !ManagerRuns()) {
        FocusTopmost();
    }
}

bool TopLevelWindows::GiveFocusBack(Window& w) {
    const ::Window before = w.focusBefore;
    const int revert = w.revertBefore;
    w.focusBefore = None;
    ::Window now = None;
    int nowRevert = RevertToParent;
    XGetInputFocus(display_, &now, &nowRevert);
    if (now != None && now != PointerRoot && now != w.xwindow) {
        return true;  // given to another window meanwhile: it stays there
    }
    if (before == PointerRoot) {
        XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
        XFlush(display_);
        return true;
    }
    if (before == None || before == w.xwindow) {
        return false;
    }
    // The window that had it may have gone meanwhile.
    const XErrorTrap trap(display_);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, before, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return false;
    }
    XSetInputFocus(display_, before, revert, CurrentTime);
    return true;
}

void TopLevelWindows::Hide(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || loss_.lost()) {
        return;
    }
    Unmap(*w);
    w->pixels = nullptr;
}

void TopLevelWindows::DestroySdl(Window& w) {
    Unmap(w);
    if (w.sdl != nullptr && !loss_.lost()) {
        SDL_Window* sdl = w.sdl;
        loss_.Guard([&] { SDL_DestroyWindow(sdl); });
    }
    w.sdl = nullptr;
    w.xwindow = None;
    w.shown = false;
}

void TopLevelWindows::Destroy(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return;
    }
    DestroySdl(*w);
    Forget(hwnd);
}

void TopLevelWindows::Raise(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->sdl == nullptr || !w->shown || loss_.lost()) {
        return;
    }
    const bool manager = ManagerRuns();
    if (w->role == WindowRole::Icon && manager) {
        // Up from below the other windows, until the icon loses the focus.
        ChangeShownState(display_, w->xwindow, false, "_NET_WM_STATE_BELOW");
    }
    loss_.Guard([&] {
        SDL_RaiseWindow(w->sdl);
        if (!manager && !IsOverride(w->role)) {
            SDL_SetWindowInputFocus(w->sdl);
        }
    });
    std::erase(stack_, hwnd);
    stack_.push_back(hwnd);
}

void TopLevelWindows::FocusTopmost() {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        Window* w = Find(*it);
        if (w != nullptr && w->sdl != nullptr && w->shown && !IsOverride(w->role)) {
            loss_.Guard([&] { SDL_SetWindowInputFocus(w->sdl); });
            return;
        }
    }
}

void TopLevelWindows::Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->sdl == nullptr || loss_.lost()) {
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(w->sdl);
    if (surface == nullptr) {
        return;
    }
    const RECT r = Intersect(pixels.Clip(changed), RECT{0, 0, surface->w, surface->h});
    if (r.empty()) {
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    auto* target = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(r.top) * surface->pitch +
                   static_cast<std::ptrdiff_t>(r.left) * surface->format->BytesPerPixel;
    // The same format is a plain copy of rows; any other is converted on the way.
    SDL_ConvertPixels(r.width(), r.height(), SDL_PIXELFORMAT_XRGB8888, pixels.row(r.top) + r.left,
                      pixels.width() * static_cast<int>(sizeof(Pixel)), surface->format->format,
                      target, surface->pitch);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    const SDL_Rect rect{r.left, r.top, r.width(), r.height()};
    SDL_UpdateWindowSurfaceRects(w->sdl, &rect, 1);
}

void TopLevelWindows::Claim(HWND hwnd, std::int64_t nowMicros) {
    const Window* w = Find(hwnd);
    if (grab_ == nullptr || w == nullptr || w->xwindow == None) {
        return;
    }
    std::erase(claims_, hwnd);
    claims_.push_back(hwnd);
    grab_->Take(w->xwindow, nowMicros, PurposeOf(w->role));
}

void TopLevelWindows::Unclaim(HWND hwnd) {
    if (grab_ == nullptr || std::find(claims_.begin(), claims_.end(), hwnd) == claims_.end()) {
        return;
    }
    const bool holder = claims_.back() == hwnd;
    std::erase(claims_, hwnd);
    if (!holder) {
        return;
    }
    grab_->Release();
    // A menu still open beneath the blank window gets the grabs back.
    if (!claims_.empty()) {
        const Window* next = Find(claims_.back());
        if (next != nullptr && next->xwindow != None) {
            grab_->Take(next->xwindow, lastNowMicros_, PurposeOf(next->role));
        }
    }
}

void TopLevelWindows::Grab(HWND hwnd, std::int64_t nowMicros) {
    if (covering_ && covering_ != hwnd) {
        Unclaim(covering_);
    }
    covering_ = hwnd;
    lastNowMicros_ = nowMicros;
    Claim(hwnd, nowMicros);
}

void TopLevelWindows::ReleaseGrab() {
    if (covering_) {
        Unclaim(covering_);
        covering_ = HWND{};
    }
}

void TopLevelWindows::DestroyEvery() {
    ReleaseGrab();
    for (auto& w : windows_) {
        DestroySdl(*w);
    }
    windows_.clear();
    stack_.clear();
    claims_.clear();
    if (arrow_ != 0 && display_ != nullptr && !loss_.lost()) {
        XFreeCursor(display_, arrow_);
    }
    arrow_ = 0;
}

void TopLevelWindows::Abandon() {
    if (grab_ != nullptr) {
        grab_->Release();
    }
    windows_.clear();
    stack_.clear();
    claims_.clear();
    covering_ = HWND{};
    arrow_ = 0;
}

void TopLevelWindows::DefineCursors() {
    // SDL takes every window's cursor away whenever the pointer enters or leaves one of
    // them: ours come back at once.
    if (arrow_ == 0 || display_ == nullptr) {
        return;
    }
    for (const auto& w : windows_) {
        if (w->sdl != nullptr && w->hasCursor) {
            XDefineCursor(display_, w->xwindow, arrow_);
        }
    }
    XFlush(display_);
}

bool TopLevelWindows::Locate(Window& w) {
    if (w.sdl == nullptr || !w.shown) {
        return false;
    }
    // Asked of the server, whatever SDL made of the notices: a window manager puts our
    // window into a frame of its own, and tells of the frame's moves in root coordinates
    // and of the window's inside the frame in the frame's.
    int x = 0;
    int y = 0;
    ::Window child = None;
    bool found = false;
    {
        // Another program may have destroyed the window meanwhile.
        const XErrorTrap trap(display_);
        found = XTranslateCoordinates(display_, w.xwindow, DefaultRootWindow(display_), 0, 0, &x,
                                      &y, &child) != 0;
    }
    if (!found || (x == w.place.x && y == w.place.y)) {
        return false;
    }
    w.place = POINT{x, y};
    requests_.push_back(SystemRequest{RequestKind::Moved, w.hwnd, w.place});
    return true;
}

bool TopLevelWindows::HoldsFocus() const {
    return std::any_of(windows_.begin(), windows_.end(), [](const std::unique_ptr<Window>& w) {
        return w->sdl != nullptr && w->shown &&
               (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
    });
}

bool TopLevelWindows::NoteFocus() {
    const bool holds = HoldsFocus();
    if (holds == focusTold_) {
        return false;
    }
    focusTold_ = holds;
    requests_.push_back(SystemRequest{RequestKind::FocusChanged, HWND{}});
    return true;
}

void TopLevelWindows::FitIcons(const std::vector<RECT>& before, const std::vector<RECT>& now) {
    for (auto& w : windows_) {
        if (w->role != WindowRole::Icon || w->sdl == nullptr || !w->shown || loss_.lost()) {
            continue;
        }
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(w->sdl, &width, &height);
        const RECT icon{w->place.x, w->place.y, w->place.x + width, w->place.y + height};
        const RECT fitted = FitIconIntoWorkArea(icon, before, now);
        if (fitted == icon) {
            continue;
        }
        loss_.Guard([&] { SDL_SetWindowPosition(w->sdl, fitted.left, fitted.top); });
        w->place = POINT{fitted.left, fitted.top};
        requests_.push_back(SystemRequest{RequestKind::Moved, w->hwnd, w->place});
    }
}

bool TopLevelWindows::HandleWindowEvent(std::uint32_t windowId, int what) {
    Window* w = FindById(windowId);
    if (loss_.lost()) {
        return false;
    }
    if (w == nullptr) {
        // The focus left a window that has gone since.
        return (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_FOCUS_GAINED) &&
               NoteFocus();
    }
    switch (what) {
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SHOWN:
            return Locate(*w);
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            // The place too: a window manager may have moved the window without a word
            // that SDL passes on.
            const bool moved = Locate(*w);
            const bool focus = NoteFocus();
            return moved || focus;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window surface may be new and empty: show the whole buffer again.
            if (w->pixels != nullptr) {
                Present(w->hwnd, *w->pixels, RECT{0, 0, w->pixels->width(), w->pixels->height()});
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            requests_.push_back(SystemRequest{RequestKind::Close, w->hwnd});
            break;
        // No window manager restores an icon of ours: it has a fixed size (nothing to
        // maximise) and stays out of the task bar. Opening it is the icon's own business
        // (a double click, Restore in its menu).
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // An icon brought up (by us, or by another instance that found it) goes back
            // beneath the other windows once the user turns to another.
            if (w->role == WindowRole::Icon && ManagerRuns()) {
                ChangeShownState(display_, w->xwindow, true, "_NET_WM_STATE_BELOW");
                XFlush(display_);
            }
            return NoteFocus();
        case SDL_WINDOWEVENT_ENTER:
            DefineCursors();
            // The pointer comes before a click: the place that the click is read by is
            // checked here.
            return Locate(*w);
        case SDL_WINDOWEVENT_LEAVE:
            DefineCursors();
            break;
        default:
            break;
    }
    return false;
}

void TopLevelWindows::HandleButtonDown(std::uint32_t windowId) {
    Window* w = FindById(windowId);
    if (w == nullptr || w->sdl == nullptr || IsOverride(w->role) || loss_.lost()) {
        return;
    }
    if ((SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_INPUT_FOCUS) == 0 && !ManagerRuns()) {
        loss_.Guard([&] { SDL_SetWindowInputFocus(w->sdl); });
    }
}

POINT TopLevelWindows::ScreenPoint(std::uint32_t windowId, int x, int y) {
    // By the place the window system was told of, so that it finds the window under the
    // point where the display shows it.
    if (const Window* w = FindById(windowId)) {
        return POINT{w->place.x + x, w->place.y + y};
    }
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) {
        return POINT{x, y};
    }
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    return POINT{left + x, top + y};
}

bool TopLevelWindows::MovesComeFromGrab() const {
    return grab_ != nullptr && covering_;
}

bool TopLevelWindows::PollRequest(SystemRequest& request) {
    if (requests_.empty()) {
        return false;
    }
    request = requests_.front();
    requests_.pop_front();
    return true;
}

void TopLevelWindows::HandleDestroyed(std::uint64_t xwindow) {
    for (const auto& w : windows_) {
        // Ours go from this list before SDL destroys them.
        if (w->xwindow != None && w->xwindow == xwindow && !w->destroyedByOther) {
            std::fprintf(stderr, "terrix: another program destroyed the window 0x%lx\n",
                         static_cast<unsigned long>(xwindow));
            w->destroyedByOther = true;
            requests_.push_back(SystemRequest{RequestKind::EndSession, HWND{}});
            // Should SDL wait for the window in another way, the shutdown ends all the same.
            DisplayLoss::StartShutdownDeadline();
            return;
        }
    }
}

std::vector<std::uint64_t> TopLevelWindows::XWindows() const {
    std::vector<std::uint64_t> ids;
    for (const auto& w : windows_) {
        if (w->xwindow != None) {
            ids.push_back(w->xwindow);
        }
    }
    return ids;
}

TopLevelWindows::Window* TopLevelWindows::Find(HWND hwnd) {
    if (!hwnd) {
        return nullptr;
    }
    for (auto& w : windows_) {
        if (w->hwnd == hwnd) {
            return w.get();
        }
    }
    return nullptr;
}

TopLevelWindows::Window* TopLevelWindows::FindById(std::uint32_t windowId) {
    for (auto& w : windows_) {
        if (w->sdl != nullptr && SDL_GetWindowID(w->sdl) == windowId) {
            return w.get();
        }
    }
    return nullptr;
}

void TopLevelWindows::Forget(HWND hwnd) {
    std::erase_if(windows_, [hwnd](const std::unique_ptr<Window>& w) { return w->hwnd == hwnd; });
}

}  // namespace terrix::platform
