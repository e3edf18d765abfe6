/*
 * Maps each HWND to an SDL window through the records in windows_ and copies framebuffers onto the
 * window surfaces. Show makes or updates a window and presents it whole; Present then copies
 * changed parts, and HandleWindowEvent repeats the whole picture from the remembered framebuffer
 * when SDL asks. One window at a time can be grabbed: grabbed_ names the one wanted, and grabHeld_
 * tells whether SDL has been asked for it yet. A grab is released before its window is hidden or
 * destroyed.
 */
#include "platform/desktop/TopLevelWindows.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace terrix::platform {

struct TopLevelWindows::Window {
    HWND hwnd;
    SDL_Window* sdl = nullptr;
    // Borrowed from Show, so the framebuffer must live until Hide, Destroy or a Show with another
    // one.
    const Framebuffer* pixels = nullptr;  // what to show again when the window is exposed
    bool popup = false;
    bool covering = false;  // a maximised popup: the whole screen, above everything
};

TopLevelWindows::TopLevelWindows() = default;

TopLevelWindows::~TopLevelWindows() {
    DestroyAll();
}

void TopLevelWindows::Show(const TopLevelView& view, Framebuffer& pixels) {
    const bool covering = view.popup && view.state == ShowState::Maximized;
    Window* w = Find(view.hwnd);
    if (w == nullptr) {
        // Records are held by pointer, so a Window* stays valid when the vector grows.
        windows_.push_back(std::make_unique<Window>());
        w = windows_.back().get();
        w->hwnd = view.hwnd;
    }
    // Borders and staying on top are fixed when an X window is made.
    if (w->sdl != nullptr && (w->popup != view.popup || w->covering != covering)) {
        // Released while the SDL window still exists, as ReleaseGrab calls SDL on it. The new
        // window does not take the grab over; Grab has to be called again.
        if (grabbed_ == w->hwnd) {
            ReleaseGrab();
        }
        SDL_DestroyWindow(w->sdl);
        w->sdl = nullptr;
    }
    w->popup = view.popup;
    w->covering = covering;
    w->pixels = &pixels;

    const RECT& r = view.screenRect;
    // An empty rectangle still gets a window of 1x1.
    const int width = std::max(r.width(), 1);
    const int height = std::max(r.height(), 1);
    if (w->sdl == nullptr) {
        Uint32 flags = 0;
        if (view.popup) {
            flags |= SDL_WINDOW_BORDERLESS;
        }
        // Sized to the screen by hand: a desktop full-screen window stays 1x1 without a
        // window manager.
        if (covering) {
            flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
        }
        if (view.state == ShowState::Minimized) {
            flags |= SDL_WINDOW_MINIMIZED;
        }
        // Only a window over the whole screen asks the compositor to step aside.
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, covering ? "1" : "0");
        w->sdl = SDL_CreateWindow(view.title, r.left, r.top, width, height, flags);
        // The record stays without an SDL window: Present, Raise and Grab then do nothing, and the
        // next Show tries to create it again.
        if (w->sdl == nullptr) {
            std::fprintf(stderr, "terrix: cannot create a window: %s\n", SDL_GetError());
            return;
        }
    } else {
        SDL_SetWindowTitle(w->sdl, view.title);
        SDL_SetWindowPosition(w->sdl, r.left, r.top);
        SDL_SetWindowSize(w->sdl, width, height);
        SDL_ShowWindow(w->sdl);
        if (view.state == ShowState::Minimized) {
            SDL_MinimizeWindow(w->sdl);
        } else if ((SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MINIMIZED) != 0) {
            SDL_RestoreWindow(w->sdl);
        }
    }
    if (covering) {
        SDL_RaiseWindow(w->sdl);
        SDL_SetWindowInputFocus(w->sdl);
    }
    // The surface of a new or resized window doesn't hold the picture yet, so all of it is copied.
    Present(w->hwnd, pixels, RECT{0, 0, pixels.width(), pixels.height()});
}

// Keeps the SDL window for a later Show, but forgets the framebuffer so that a late expose event
// doesn't read it.
void TopLevelWindows::Hide(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->sdl == nullptr) {
        return;
    }
    if (grabbed_ == hwnd) {
        ReleaseGrab();
    }
    SDL_HideWindow(w->sdl);
    w->pixels = nullptr;
}

void TopLevelWindows::Destroy(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
        return;
    }
    if (grabbed_ == hwnd) {
        ReleaseGrab();
    }
    if (w->sdl != nullptr) {
        SDL_DestroyWindow(w->sdl);
    }
    Forget(hwnd);
}

void TopLevelWindows::Raise(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w != nullptr && w->sdl != nullptr) {
        SDL_RaiseWindow(w->sdl);
    }
}

void TopLevelWindows::Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->sdl == nullptr) {
        return;
    }
    // Fetched on each call, because SDL invalidates a window's surface when the window is resized.
    SDL_Surface* surface = SDL_GetWindowSurface(w->sdl);
    if (surface == nullptr) {
        return;
    }
    // Cut to both the framebuffer and the surface, which can differ in size while a resize is
    // under way. With an 800 wide buffer and a 640 wide surface, columns 600 to 700 become 600 to
    // 640.
    const RECT r = Intersect(pixels.Clip(changed), RECT{0, 0, surface->w, surface->h});
    if (r.empty()) {
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    // The first byte to write: with a pitch of 2560 and 4 bytes a pixel, top 10 and left 5 give
    // 25600 + 20 = 25620.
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

void TopLevelWindows::Grab(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->sdl == nullptr) {
        return;
    }
    if (grabbed_ && grabbed_ != hwnd) {
        ReleaseGrab();
    }
    // Set before the focus is there, so that HandleWindowEvent knows which window the grab is
    // waiting for.
    grabbed_ = hwnd;
    // A grab made before the window has the focus does nothing; it follows on FOCUS_GAINED.
    if ((SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0) {
        ApplyGrab(*w);
    } else {
        SDL_SetWindowInputFocus(w->sdl);
    }
}

// The window must have its SDL window; both callers have made sure of that.
void TopLevelWindows::ApplyGrab(Window& w) {
    SDL_SetWindowMouseGrab(w.sdl, SDL_TRUE);
    SDL_SetWindowKeyboardGrab(w.sdl, SDL_TRUE);
    grabHeld_ = true;
}

// With nothing grabbed, Find gets an empty handle and returns null, so only the fields are reset.
// DestroyAll relies on this.
void TopLevelWindows::ReleaseGrab() {
    Window* w = Find(grabbed_);
    if (w != nullptr && w->sdl != nullptr) {
        SDL_SetWindowKeyboardGrab(w->sdl, SDL_FALSE);
        SDL_SetWindowMouseGrab(w->sdl, SDL_FALSE);
    }
    grabbed_ = HWND{};
    grabHeld_ = false;
}

void TopLevelWindows::DestroyAll() {
    ReleaseGrab();
    for (auto& w : windows_) {
        if (w->sdl != nullptr) {
            SDL_DestroyWindow(w->sdl);
        }
    }
    windows_.clear();
}

void TopLevelWindows::HandleWindowEvent(std::uint32_t windowId, int what) {
    Window* w = FindById(windowId);
    if (w == nullptr) {
        return;
    }
    switch (what) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window surface may be new and empty: show the whole buffer again.
            if (w->pixels != nullptr) {
                Present(w->hwnd, *w->pixels, RECT{0, 0, w->pixels->width(), w->pixels->height()});
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Only a grab still waiting for the focus is applied; grabHeld_ stays set when the
            // focus is lost, so its return asks for nothing again.
            if (grabbed_ == w->hwnd && !grabHeld_) {
                ApplyGrab(*w);
            }
            break;
        default:
            break;
    }
}

// For a window at (100, 50) the point (5, 7) gives (105, 57). An id that SDL doesn't know leaves
// the point as it is.
POINT TopLevelWindows::ScreenPoint(std::uint32_t windowId, int x, int y) const {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) {
        return POINT{x, y};
    }
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    return POINT{left + x, top + y};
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

// SDL's events carry its own window id and not our handle, hence this second search.
TopLevelWindows::Window* TopLevelWindows::FindById(std::uint32_t windowId) {
    for (auto& w : windows_) {
        if (w->sdl != nullptr && SDL_GetWindowID(w->sdl) == windowId) {
            return w.get();
        }
    }
    return nullptr;
}

// Frees the record and makes pointers from Find to it invalid. Window has no destructor that
// destroys its SDL window, so that must be done first.
void TopLevelWindows::Forget(HWND hwnd) {
    std::erase_if(windows_, [hwnd](const std::unique_ptr<Window>& w) { return w->hwnd == hwnd; });
}

}  // namespace terrix::platform
