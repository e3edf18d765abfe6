#include "platform/desktop/DesktopBackend.h"

#include <SDL.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace terrix::platform {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// Milliseconds from `nowMicros` to `untilMicros` for poll, rounded up so that we do not
// wake just before the deadline and wait again; -1 for no deadline.
int TimeoutMs(std::int64_t nowMicros, std::int64_t untilMicros) {
    if (untilMicros < 0) {
        return -1;
    }
    const std::int64_t left = std::max<std::int64_t>(untilMicros - nowMicros, 0);
    return static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, INT_MAX));
}

}  // namespace

std::unique_ptr<DesktopBackend> DesktopBackend::Open(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        error = "no display: DISPLAY is not set";
        return nullptr;
    }
    std::unique_ptr<ScreenCapture> capture = ScreenCapture::Open(name);
    if (!capture) {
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
        return nullptr;
    }
    SDL_StartTextInput();
    auto backend = std::unique_ptr<DesktopBackend>(new DesktopBackend(name, std::move(capture)));
    backend->events_ = EventReader::Open(backend->windows_, error);
    if (!backend->events_) {
        return nullptr;  // the backend's end quits SDL again
    }
    return backend;
}

DesktopBackend::DesktopBackend(std::string displayName, std::unique_ptr<ScreenCapture> capture)
    : displayName_(std::move(displayName)), capture_(std::move(capture)), open_(true) {}

DesktopBackend::~DesktopBackend() {
    Teardown();
}

RECT DesktopBackend::ScreenRect() {
    RECT all{};
    const int displays = open_ ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < displays; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0) {
            continue;
        }
        all = Union(all, RECT{b.x, b.y, b.x + b.w, b.y + b.h});
    }
    return all;
}

int DesktopBackend::RefreshRate() {
    SDL_DisplayMode mode;
    if (!open_ || SDL_GetCurrentDisplayMode(0, &mode) != 0) {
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
    if (!open_ || !events_) {
        return;
    }
    // One sleep on every connection that can bring input: SDL's, and ours for input anywhere
    // on the display. Only the deadline, input or the server's other news wake it.
    for (;;) {
        if (events_->Pending()) {
            return;
        }
        const std::int64_t now = NowMicros();
        if (foreign_ && foreign_->Pending(now)) {
            return;
        }
        if (untilMicros >= 0 && now >= untilMicros) {
            return;
        }
        std::int64_t deadline = untilMicros;
        pollfd fds[2] = {{events_->Descriptor(), POLLIN, 0}, {-1, POLLIN, 0}};
        nfds_t count = 1;
        if (foreign_) {
            const std::int64_t query = foreign_->NextQueryMicros();
            if (query >= 0 && (deadline < 0 || query < deadline)) {
                deadline = query;
            }
            if (foreign_->Descriptor() >= 0) {
                fds[count++].fd = foreign_->Descriptor();
            }
        }
        const int ready = poll(fds, count, TimeoutMs(now, deadline));
        if (ready < 0) {
            return;  // a signal: the caller looks at the world again
        }
        for (nfds_t i = 0; i < count; ++i) {
            // A lost connection is for the next read to report, not for us to sleep on.
            if ((fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                return;
            }
        }
    }
}

bool DesktopBackend::PollInput(InputEvent& event) {
    return open_ && events_ && events_->Poll(event, NowMicros());
}

void DesktopBackend::ShowTopLevel(const TopLevelView& view, Framebuffer& pixels) {
    if (open_) {
        windows_.Show(view, pixels);
    }
}

void DesktopBackend::HideTopLevel(HWND hwnd) {
    windows_.Hide(hwnd);
}

void DesktopBackend::DestroyTopLevel(HWND hwnd) {
    windows_.Destroy(hwnd);
}

void DesktopBackend::RaiseTopLevel(HWND hwnd) {
    windows_.Raise(hwnd);
}

void DesktopBackend::Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) {
    windows_.Present(hwnd, pixels, changed);
}

void DesktopBackend::Grab(HWND hwnd) {
    windows_.Grab(hwnd);
}

void DesktopBackend::ReleaseGrab() {
    windows_.ReleaseGrab();
}

bool DesktopBackend::CaptureScreen(const RECT& area, Framebuffer& pixels) {
    return open_ && capture_ && capture_->Capture(area, pixels);
}

std::optional<int> DesktopBackend::AnswerMessageBox(const MessageBoxRequest&) {
    return std::nullopt;
}

std::string DesktopBackend::ClipboardText() {
    if (!open_) {
        return {};
    }
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    SDL_free(text);
    return result;
}

void DesktopBackend::SetClipboardText(const std::string& utf8) {
    if (open_) {
        SDL_SetClipboardText(utf8.c_str());
    }
}

POINT DesktopBackend::IconPlace(SIZE size, const std::vector<RECT>& ours) {
    const RECT screen = ScreenRect();
    for (int x = screen.left; x + size.cx <= screen.right || x == screen.left; x += size.cx) {
        const RECT place{x, screen.bottom - size.cy, x + size.cx, screen.bottom};
        if (std::none_of(ours.begin(), ours.end(),
                         [&](const RECT& r) { return !Intersect(r, place).empty(); })) {
            return POINT{place.left, place.top};
        }
    }
    return POINT{screen.left, screen.bottom - size.cy};
}

void DesktopBackend::Teardown() {
    if (!open_) {
        return;
    }
    foreign_.reset();
    windows_.DestroyAll();
    events_.reset();
    SDL_QuitSubSystem(kSubsystems);
    SDL_Quit();
    capture_.reset();
    open_ = false;
}

void DesktopBackend::WatchForeignInput(bool on) {
    if (!on) {
        foreign_.reset();
    } else if (!foreign_ && open_) {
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
