#include "platform/desktop/DesktopBackend.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/CodePage.h"

namespace terrix::platform {

struct DesktopBackend::Connection {
    // Our own connection for reading the screen, so capture needs no SDL window.
    Display* display = nullptr;
    bool open = false;
};

struct DesktopBackend::Window {
    HWND hwnd;
    SDL_Window* sdl = nullptr;
    const Framebuffer* pixels = nullptr;  // what to show again when the window is exposed
    bool popup = false;
    bool covering = false;  // a maximised popup: the whole screen, above everything
};

namespace {

void SetModifiers(InputEvent& event, unsigned mod) {
    event.alt = (mod & KMOD_ALT) != 0;
    event.shift = (mod & KMOD_SHIFT) != 0;
    event.control = (mod & KMOD_CTRL) != 0;
}

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
// How long input in our own windows may wait while we wait for input anywhere.
constexpr int kForeignSliceMs = 10;
// Keys we have no name for are numbered from here on, within a byte.
constexpr int kUnnamedKey = 0x92;

WPARAM VirtualKeyOf(const SDL_Keysym& key) {
    const SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return static_cast<WPARAM>('A' + (sym - SDLK_a));
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<WPARAM>('0' + (sym - SDLK_0));
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return static_cast<WPARAM>(VK_F1 + (sym - SDLK_F1));
    }
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_END:
            return VK_END;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        default:
            break;
    }
    // A layout without Latin letters still has the letter and digit keys where they are.
    const SDL_Scancode code = key.scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<WPARAM>('A' + (code - SDL_SCANCODE_A));
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<WPARAM>('1' + (code - SDL_SCANCODE_1));
    }
    if (code == SDL_SCANCODE_0) {
        return '0';
    }
    return static_cast<WPARAM>(kUnnamedKey + std::min(static_cast<int>(code), 0xFF - kUnnamedKey));
}

// Keys whose character SDL does not report as text.
BYTE ControlCharacterOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_RETURN:
            return 13;
        case VK_ESCAPE:
            return 27;
        case VK_TAB:
            return 9;
        case VK_BACK:
            return 8;
        default:
            return 0;
    }
}

BYTE CharacterOfText(const char* utf8) {
    const AnsiText text = Utf8ToAnsi(utf8);
    return text.ok && text.bytes.size() == 1 ? static_cast<BYTE>(text.bytes[0]) : BYTE{0};
}

// One colour channel of an X pixel, scaled to 8 bits.
Pixel ChannelOf(unsigned long value, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long v = (value & mask) >> shift;
    if (bits >= 8) {
        return static_cast<Pixel>(v >> (bits - 8));
    }
    const unsigned long top = (1ul << bits) - 1;
    return static_cast<Pixel>((v * 255 + top / 2) / top);
}

}  // namespace

std::unique_ptr<DesktopBackend> DesktopBackend::Open(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        error = "no display: DISPLAY is not set";
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(name);
    if (connection->display == nullptr) {
        error = std::string("no display: cannot connect to the X display \"") + name + "\"";
        return nullptr;
    }

    // We must never keep the desktop's screen saver or power saving from working, and our
    // own idle detection reads the X idle counter that SDL would otherwise keep resetting.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window surface in shared memory shows single rows far faster than a renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Interrupt and terminate signals end the program as usual, not as an ignored SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        XCloseDisplay(connection->display);
        return nullptr;
    }
    SDL_StartTextInput();
    connection->open = true;
    auto backend = std::unique_ptr<DesktopBackend>(new DesktopBackend(std::move(connection)));
    backend->displayName_ = name;
    return backend;
}

DesktopBackend::DesktopBackend(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

DesktopBackend::~DesktopBackend() {
    Teardown();
}

RECT DesktopBackend::ScreenRect() {
    RECT all{};
    const int displays = connection_->open ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < displays; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0) {
            continue;
        }
        const RECT r{b.x, b.y, b.x + b.w, b.y + b.h};
        if (all.empty()) {
            all = r;
        } else {
            all = RECT{std::min(all.left, r.left), std::min(all.top, r.top),
                       std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
        }
    }
    return all;
}

int DesktopBackend::RefreshRate() {
    SDL_DisplayMode mode;
    if (!connection_->open || SDL_GetCurrentDisplayMode(0, &mode) != 0) {
        return 0;
    }
    return std::max(mode.refresh_rate, 0);
}

std::int64_t DesktopBackend::NowMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

TimeOfDay DesktopBackend::LocalTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int>(ts.tv_nsec / 10'000'000)};
}

void DesktopBackend::Wait(std::int64_t untilMicros) {
    if (!connection_->open) {
        return;
    }
    if (foreign_) {
        // Two sources to wait on: SDL's and ours. SDL's connection is its own, so we wait on
        // ours in short slices and look at SDL's queue between them.
        for (;;) {
            SDL_PumpEvents();
            if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || foreign_->Pending(NowMicros())) {
                return;
            }
            int slice = kForeignSliceMs;
            if (untilMicros >= 0) {
                const std::int64_t left = untilMicros - NowMicros();
                if (left <= 0) {
                    return;
                }
                slice = static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, slice));
            }
            foreign_->WaitAtMost(slice);
        }
    }
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        return;
    }
    // With no event record SDL only waits; the event stays queued for PollInput.
    if (untilMicros < 0) {
        SDL_WaitEvent(nullptr);
        return;
    }
    const std::int64_t left = untilMicros - NowMicros();
    if (left <= 0) {
        return;
    }
    // Rounded up, so that we do not wake just before the deadline and wait again.
    const auto ms = static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, INT_MAX));
    SDL_WaitEventTimeout(nullptr, ms);
}

bool DesktopBackend::PollInput(InputEvent& event) {
    if (!connection_->open) {
        return false;
    }
    if (pendingKeyUp_) {
        event = *pendingKeyUp_;
        pendingKeyUp_.reset();
        return true;
    }
    SDL_Event e;
    auto next = [&e] {
        return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    };
    bool have = next();
    if (!have) {
        SDL_PumpEvents();
        have = next();
    }
    for (; have; have = next()) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                const Uint16 mod = e.key.keysym.mod;
                event = InputEvent{};
                event.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
                event.virtualKey = VirtualKeyOf(e.key.keysym);
                event.scanCode =
                    static_cast<BYTE>(std::min(static_cast<int>(e.key.keysym.scancode), 0xFF));
                SetModifiers(event, mod);
                event.micros = NowMicros();
                if (down) {
                    event.character = ControlCharacterOf(event.virtualKey);
                    // SDL reports the text a key makes right after the key itself.
                    SDL_Event text;
                    if (SDL_PeepEvents(&text, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) >
                            0 &&
                        text.type == SDL_TEXTINPUT) {
                        SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
                        if (event.character == 0) {
                            event.character = CharacterOfText(text.text.text);
                        }
                    }
                }
                return true;
            }
            case SDL_MOUSEMOTION:
                event = MouseEvent(InputKind::MouseMove, MouseButton::Left, e.motion.windowID,
                                   e.motion.x, e.motion.y);
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                MouseButton button;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    button = MouseButton::Left;
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    button = MouseButton::Right;
                } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                    button = MouseButton::Middle;
                } else {
                    break;
                }
                event = MouseEvent(
                    e.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp,
                    button, e.button.windowID, e.button.x, e.button.y);
                return true;
            }
            case SDL_TEXTINPUT: {
                // Text without a key of its own (a composed character, a remapped key): a key
                // down with no virtual key we name, and its key up at the next poll.
                const BYTE character = CharacterOfText(e.text.text);
                if (character == 0) {
                    break;
                }
                event = InputEvent{};
                event.kind = InputKind::KeyDown;
                event.virtualKey = kUnnamedKey;
                event.character = character;
                event.micros = NowMicros();
                pendingKeyUp_ = event;
                pendingKeyUp_->kind = InputKind::KeyUp;
                pendingKeyUp_->character = 0;
                return true;
            }
            case SDL_WINDOWEVENT:
                HandleWindowEvent(e.window.windowID, e.window.event);
                break;
            // A close request from the window manager or the session is not acted on yet; the
            // programs end on input or through their own menus.
            case SDL_QUIT:
            default:
                break;
        }
    }
    return false;
}

void DesktopBackend::HandleWindowEvent(std::uint32_t windowId, int what) {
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
            if (grabbed_ == w->hwnd && !grabHeld_) {
                ApplyGrab(*w);
            }
            break;
        default:
            break;
    }
}

InputEvent DesktopBackend::MouseEvent(InputKind kind, MouseButton button, std::uint32_t windowId,
                                      int x, int y) {
    const POINT p = ScreenPoint(windowId, x, y);
    InputEvent event;
    event.kind = kind;
    event.button = button;
    event.x = p.x;
    event.y = p.y;
    SetModifiers(event, SDL_GetModState());
    event.micros = NowMicros();
    return event;
}

POINT DesktopBackend::ScreenPoint(std::uint32_t windowId, int x, int y) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) {
        return POINT{x, y};
    }
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    return POINT{left + x, top + y};
}

void DesktopBackend::ShowTopLevel(const TopLevelView& view, Framebuffer& pixels) {
    if (!connection_->open) {
        return;
    }
    const bool covering = view.popup && view.state == ShowState::Maximized;
    Window* w = Find(view.hwnd);
    if (w == nullptr) {
        windows_.push_back(std::make_unique<Window>());
        w = windows_.back().get();
        w->hwnd = view.hwnd;
    }
    // Borders and staying on top are fixed when an X window is made.
    if (w->sdl != nullptr && (w->popup != view.popup || w->covering != covering)) {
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
    Present(w->hwnd, pixels, RECT{0, 0, pixels.width(), pixels.height()});
}

void DesktopBackend::HideTopLevel(HWND hwnd) {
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

void DesktopBackend::DestroyTopLevel(HWND hwnd) {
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

void DesktopBackend::RaiseTopLevel(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w != nullptr && w->sdl != nullptr) {
        SDL_RaiseWindow(w->sdl);
    }
}

void DesktopBackend::Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->sdl == nullptr) {
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(w->sdl);
    if (surface == nullptr) {
        return;
    }
    RECT r = pixels.Clip(changed);
    r.right = std::min(r.right, surface->w);
    r.bottom = std::min(r.bottom, surface->h);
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

void DesktopBackend::Grab(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->sdl == nullptr) {
        return;
    }
    if (grabbed_ && grabbed_ != hwnd) {
        ReleaseGrab();
    }
    grabbed_ = hwnd;
    // A grab made before the window has the focus does nothing; it follows on FOCUS_GAINED.
    if ((SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0) {
        ApplyGrab(*w);
    } else {
        SDL_SetWindowInputFocus(w->sdl);
    }
}

void DesktopBackend::ApplyGrab(Window& w) {
    SDL_SetWindowMouseGrab(w.sdl, SDL_TRUE);
    SDL_SetWindowKeyboardGrab(w.sdl, SDL_TRUE);
    grabHeld_ = true;
}

void DesktopBackend::ReleaseGrab() {
    Window* w = Find(grabbed_);
    if (w != nullptr && w->sdl != nullptr) {
        SDL_SetWindowKeyboardGrab(w->sdl, SDL_FALSE);
        SDL_SetWindowMouseGrab(w->sdl, SDL_FALSE);
    }
    grabbed_ = HWND{};
    grabHeld_ = false;
}

bool DesktopBackend::CaptureScreen(const RECT& area, Framebuffer& pixels) {
    Display* display = connection_->display;
    if (!connection_->open || area.empty()) {
        return false;
    }
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, root, &attributes) == 0) {
        return false;
    }
    pixels.Resize(area.width(), area.height(), 0);
    // Kept inside the root window, where reading cannot fail; the rest stays black.
    const RECT inside{std::max(area.left, 0), std::max(area.top, 0),
                      std::min(area.right, attributes.width),
                      std::min(area.bottom, attributes.height)};
    if (inside.empty()) {
        return true;
    }
    XImage* image =
        XGetImage(display, root, inside.left, inside.top, static_cast<unsigned>(inside.width()),
                  static_cast<unsigned>(inside.height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const bool native =
        image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
        image->blue_mask == 0xFF &&
        (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
    for (int y = 0; y < inside.height(); ++y) {
        Pixel* out = pixels.row(inside.top - area.top + y) + (inside.left - area.left);
        if (native) {
            const char* in = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
            std::memcpy(out, in, static_cast<std::size_t>(inside.width()) * sizeof(Pixel));
            for (int x = 0; x < inside.width(); ++x) {
                out[x] &= 0x00FFFFFFu;
            }
            continue;
        }
        for (int x = 0; x < inside.width(); ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            out[x] = (ChannelOf(v, image->red_mask) << 16) |
                     (ChannelOf(v, image->green_mask) << 8) | ChannelOf(v, image->blue_mask);
        }
    }
    XDestroyImage(image);
    pixels.MarkAllChanged();
    return true;
}

std::optional<int> DesktopBackend::AnswerMessageBox(const MessageBoxRequest&) {
    return std::nullopt;
}

void DesktopBackend::Teardown() {
    if (!connection_->open) {
        return;
    }
    ReleaseGrab();
    pendingKeyUp_.reset();
    foreign_.reset();
    for (auto& w : windows_) {
        if (w->sdl != nullptr) {
            SDL_DestroyWindow(w->sdl);
        }
    }
    windows_.clear();
    SDL_QuitSubSystem(kSubsystems);
    SDL_Quit();
    XCloseDisplay(connection_->display);
    connection_->display = nullptr;
    connection_->open = false;
}

DesktopBackend::Window* DesktopBackend::Find(HWND hwnd) {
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

DesktopBackend::Window* DesktopBackend::FindById(std::uint32_t windowId) {
    for (auto& w : windows_) {
        if (w->sdl != nullptr && SDL_GetWindowID(w->sdl) == windowId) {
            return w.get();
        }
    }
    return nullptr;
}

void DesktopBackend::Forget(HWND hwnd) {
    std::erase_if(windows_, [hwnd](const std::unique_ptr<Window>& w) { return w->hwnd == hwnd; });
}

void DesktopBackend::WatchForeignInput(bool on) {
    if (!on) {
        foreign_.reset();
    } else if (!foreign_ && connection_->open) {
        foreign_ = ForeignInput::Open(displayName_, foreignFirst_);
    }
}

bool DesktopBackend::PollForeignInput(InputEvent& event) {
    return foreign_ && foreign_->Poll(event, NowMicros());
}

std::string DesktopBackend::ForeignInputSource() {
    return foreign_ ? ForeignInput::NameOf(foreign_->source()) : "none";
}

bool DesktopBackend::ForeignInputSeesOwnInput() {
    // The idle counter gives no events: input to our windows must come through SDL as well.
    return foreign_ && foreign_->source() != ForeignInput::Source::ScreenSaver;
}

}  // namespace terrix::platform
