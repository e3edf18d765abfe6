#include "platform/desktop/DesktopBackend.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace terrix::platform {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// How long input in our own windows may wait while we wait for input anywhere.
constexpr int kForeignSliceMs = 10;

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
    return std::unique_ptr<DesktopBackend>(new DesktopBackend(name, std::move(capture)));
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
    if (!open_) {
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
    return open_ && events_.Poll(event, NowMicros());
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

void DesktopBackend::Teardown() {
    if (!open_) {
        return;
    }
    foreign_.reset();
    events_.Reset();
    windows_.DestroyAll();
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
