#include "platform/backends/x11/DesktopBackend.h"

#include <SDL.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backends/x11/IconRow.h"
#include "platform/backends/x11/SystemClock.h"
#include "platform/os/Environment.h"

namespace terrix::platform {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

}  // namespace

std::unique_ptr<DesktopBackend> DesktopBackend::Open(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        error = "no display: DISPLAY is not set";
        return nullptr;
    }
    auto backend = std::unique_ptr<DesktopBackend>(new DesktopBackend(name));
    DisplayLoss& loss = *backend->loss_;
    backend->capture_ = ScreenCapture::Open(name, loss);
    if (!backend->capture_) {
        error = std::string("no display: cannot connect to the X display \"") + name + "\"";
        return nullptr;
    }
    // The session's end and Ctrl+C are read in our wait, so that the program's own shutdown
    // runs; as one arrives, the shutdown's deadline starts, which a server that has stopped
    // answering cannot hold up (the program may be waiting for it inside Xlib just then).
    backend->signals_ = SessionSignals::Open(&DisplayLoss::StartShutdownDeadline);

    // We must never keep the desktop's screen saver or power saving from working, and our
    // own idle detection reads the X idle counter that SDL would otherwise keep resetting.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window surface in shared memory shows single rows far faster than a renderer, and
    // SDL keeps the X window it made (a renderer would make another, without our properties).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The click that gives one of our windows the focus is a click on it too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    backend->open_ = true;
    SDL_StartTextInput();
    backend->manager_ = WindowManagerSide::Open(name, loss);
    if (backend->manager_) {
        backend->inhibitions_ = std::make_unique<Inhibitions>(
            backend->manager_->XDisplay(), EnvironmentVariable("USER").value_or(""), name);
    }
    backend->grab_ = InputGrab::Open(name, loss);
    backend->windows_ =
        std::make_unique<TopLevelWindows>(loss, backend->grab_.get(), backend->manager_.get());
    backend->events_ = EventReader::Open(*backend->windows_, loss, error);
    if (!backend->events_) {
        return nullptr;  // the backend's end quits SDL again
    }
    return backend;
}

DesktopBackend::DesktopBackend(std::string displayName)
    : displayName_(std::move(displayName)), loss_(std::make_unique<DisplayLoss>()) {}

DesktopBackend::~DesktopBackend() {
    Teardown();
}

RECT DesktopBackend::ScreenRect() {
    // The root window holds every monitor; SDL's displays may name only the first.
    if (Usable() && manager_) {
        return manager_->RootRect();
    }
    RECT all{};
    const int displays = Usable() ? SDL_GetNumVideoDisplays() : 0;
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
    if (!Usable() || SDL_GetCurrentDisplayMode(0, &mode) != 0) {
        return 0;
    }
    return std::max(mode.refresh_rate, 0);
}

std::int64_t DesktopBackend::NowMicros() {
    return MonotonicMicros();
}

TimeOfDay DesktopBackend::LocalTime() {
    return LocalTimeOfDay();
}

void DesktopBackend::Wait(std::int64_t untilMicros) {
    if (!open_ || !events_) {
        return;
    }
    // One sleep on every connection that can bring input or a request: SDL's, the grab's,
    // ours for input anywhere on the display, the session's signals and the program's own. Only the
    // deadline, input or the server's other news wake it. Once the display has gone, only the
    // signals and the deadline do.
    for (;;) {
        const std::int64_t now = NowMicros();
        const bool usable = Usable();
        if (usable && (events_->Pending() || (grab_ && grab_->Pending(now)) ||
                       (foreign_ && foreign_->Pending(now)) || (manager_ && manager_->HasNews()))) {
            return;
        }
        if (!Usable() && !lossTold_) {
            return;  // the loss, found just now, is news to tell
        }
        if (untilMicros >= 0 && now >= untilMicros) {
            return;
        }
        std::int64_t deadline = untilMicros;
        auto earlier = [&deadline](std::int64_t at) {
            if (at >= 0 && (deadline < 0 || at < deadline)) {
                deadline = at;
            }
        };
        std::vector<pollfd> fds;
        auto watch = [&](int fd) {
            if (fd >= 0) {
                fds.push_back(pollfd{fd, POLLIN, 0});
            }
        };
        if (signals_) {
            watch(signals_->Descriptor());
        }
        if (usable) {
            watch(events_->Descriptor());
            if (grab_) {
                watch(grab_->Descriptor());
                earlier(grab_->NextTryMicros());
            }
            if (foreign_) {
                watch(foreign_->Descriptor());
                earlier(foreign_->NextQueryMicros());
            }
            if (manager_) {
                watch(manager_->Descriptor());
            }
        }
        // The program's other descriptors come last: any news on them is for the loop.
        const std::size_t own = fds.size();
        for (int fd : watched().Descriptors()) {
            watch(fd);
        }
        const int ready = poll(fds.data(), fds.size(), PollTimeoutMs(now, deadline));
        if (ready < 0) {
            return;  // interrupted: the caller looks at the world again
        }
        for (std::size_t i = own; i < fds.size(); ++i) {
            if (fds[i].revents != 0) {
                return;
            }
        }
        for (std::size_t i = 0; i < own; ++i) {
            const bool signal = signals_ && fds[i].fd == signals_->Descriptor();
            // A signal is a request to tell; a lost connection is for the next read to
            // report, not for us to sleep on. Other news is looked at again above.
            if ((signal && fds[i].revents != 0) ||
                (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                return;
            }
        }
    }
}

bool DesktopBackend::PollInput(InputEvent& event) {
    if (!Usable() || !events_) {
        return false;
    }
    // What SDL queued before a grab came first; while one is held, input comes to the grab.
    return events_->Poll(event, NowMicros()) || (grab_ && grab_->Poll(event, NowMicros())) ||
           PollInputForRefusedCover(event);
}

bool DesktopBackend::PollInputForRefusedCover(InputEvent& event) {
    // While another program holds the keyboard and the pointer, the key, button or move that
    // ends blanking goes to it alone, and would end only its own blanking. Ours takes it from
    // input anywhere on the display, where that shows every event: a press, a button or a move
    // read after the blanking was shown, never a key held since before it. So until the grabs
    // come to us and what came before them has been read.
    if (!grab_ || !grab_->coverRefused() || !ForeignInputSeesOwnInput()) {
        return false;
    }
    InputEvent seen;
    bool fresh = false;
    while (PollSeenElsewhere(seen, fresh)) {
        // As the source itself does, a flood keeps its newest.
        if (seenForHooks_.size() >= kMostSeenForHooks) {
            seenForHooks_.pop_front();
        }
        seenForHooks_.push_back(seen);
        const bool ends = seen.kind == InputKind::MouseMove || seen.kind == InputKind::ButtonDown ||
                          (seen.kind == InputKind::KeyDown && fresh);
        if (ends && seen.micros >= grab_->wantedSinceMicros()) {
            event = seen;
            return true;
        }
    }
    if (grab_->held()) {
        grab_->ForgetRefusal();
    }
    return false;
}

bool DesktopBackend::PollSeenElsewhere(InputEvent& event, bool& fresh) {
    if (!Usable() || !foreign_ || !foreign_->Poll(event, NowMicros())) {
        return false;
    }
    fresh = false;
    if (event.kind == InputKind::KeyDown || event.kind == InputKind::KeyUp) {
        const bool down = event.kind == InputKind::KeyDown;
        const bool repeat = keysDown_.Note(event.scanCode, down);
        fresh = down && !repeat;
    }
    return true;
}

bool DesktopBackend::PollRequest(SystemRequest& request) {
    if (open_ && loss_->lost() && !lossTold_) {
        lossTold_ = true;
        std::fprintf(stderr,
                     DisplayLoss::Cut()
                         ? "terrix: the display \"%s\" does not answer: its connections are cut\n"
                         : "terrix: the connection to the display \"%s\" is lost\n",
                     displayName_.c_str());
        request = SystemRequest{RequestKind::DisplayLost, HWND{}};
        return true;
    }
    if (signals_ && signals_->Take() != 0) {
        request = SystemRequest{RequestKind::EndSession, HWND{}};
        return true;
    }
    if (Usable() && manager_ && windows_) {
        // A panel came, went or changed: the icons stay within what it leaves.
        std::vector<RECT> before;
        std::vector<RECT> now;
        if (manager_->TakeWorkAreaChange(before, now)) {
            windows_->FitIcons(before, now);
        }
    }
    return Usable() && windows_ && windows_->PollRequest(request);
}

bool DesktopBackend::HoldsFocus() {
    return !Usable() || !windows_ || windows_->HoldsFocus();
}

// Once the display has gone, nothing is drawn or asked of it any more.

void DesktopBackend::ShowTopLevel(const TopLevelView& view, Framebuffer& pixels) {
    if (Usable()) {
        windows_->Show(view, pixels, NowMicros());
    }
}

void DesktopBackend::HideTopLevel(HWND hwnd) {
    if (Usable()) {
        windows_->Hide(hwnd);
    }
}

void DesktopBackend::DestroyTopLevel(HWND hwnd) {
    if (Usable()) {
        windows_->Destroy(hwnd);
    }
}

void DesktopBackend::RaiseTopLevel(HWND hwnd) {
    if (Usable()) {
        windows_->Raise(hwnd);
    }
}

void DesktopBackend::Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) {
    if (Usable()) {
        windows_->Present(hwnd, pixels, changed);
    }
}

void DesktopBackend::Grab(HWND hwnd) {
    if (Usable()) {
        windows_->Grab(hwnd, NowMicros());
    }
}

void DesktopBackend::ReleaseGrab() {
    if (Usable()) {
        windows_->ReleaseGrab();
    }
}

bool DesktopBackend::CaptureScreen(const RECT& area, Framebuffer& pixels) {
    return Usable() && capture_ && capture_->Capture(area, pixels);
}

std::optional<int> DesktopBackend::AnswerMessageBox(const MessageBoxRequest& request) {
    if (Usable()) {
        return std::nullopt;  // the platform's own box, on the display
    }
    // Once the display has gone no one can see a box or answer it, and the shutdown that the
    // loss started must not wait for it: its text goes where it can still be read, as OK.
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return IDOK;
}

std::string DesktopBackend::ClipboardText() {
    std::string result;
    if (!Usable()) {
        return result;
    }
    // SDL waits a while for the owner of the clipboard to answer.
    loss_->Guard([&result] {
        char* text = SDL_GetClipboardText();
        result = text != nullptr ? text : "";
        SDL_free(text);
    });
    return result;
}

void DesktopBackend::SetClipboardText(const std::string& utf8) {
    if (Usable()) {
        loss_->Guard([&utf8] { SDL_SetClipboardText(utf8.c_str()); });
    }
}

std::optional<Inhibition> DesktopBackend::BlankingInhibition() {
    if (!Usable() || !inhibitions_) {
        return std::nullopt;
    }
    return inhibitions_->Current(NowMicros() / 1000);
}

std::string DesktopBackend::SessionBusAddress() {
    // The session's own variable only: a bus found elsewhere may be another session's.
    return EnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").value_or("");
}

int DesktopBackend::Dpi() {
    return Usable() && manager_ ? manager_->Dpi() : Backend::Dpi();
}

void DesktopBackend::Beep() {
    if (Usable() && manager_) {
        manager_->Beep();
    }
}

std::vector<ForeignWindow> DesktopBackend::ForeignWindows() {
    if (!Usable() || !manager_) {
        return {};
    }
    return manager_->ClientWindows(windows_->XWindows());
}

bool DesktopBackend::ActivateForeign(std::uint64_t id) {
    return Usable() && manager_ && manager_->Activate(id);
}

POINT DesktopBackend::IconPlace(SIZE size, const std::vector<RECT>& ours) {
    if (Usable() && manager_) {
        // Our other programs' icons lie in the same row; their claims are dated on the
        // machine's steady clock, which every program on it reads alike.
        return manager_->ClaimIconPlace(manager_->IconAreas(), size, ours, windows_->XWindows(),
                                        MonotonicMicros() / 1'000'000);
    }
    return FirstFreeIconPlace({ScreenRect()}, size, ours);
}

void DesktopBackend::Teardown() {
    if (!open_) {
        return;
    }
    foreign_.reset();
    if (loss_->lost()) {
        // SDL would wait for ever on the dead connection: its windows and its video are left
        // as they are, for the end of the process to take away.
        if (windows_) {
            windows_->Abandon();
        }
        events_.reset();
    } else {
        if (windows_) {
            windows_->DestroyEvery();
        }
        events_.reset();
        SDL_QuitSubSystem(kSubsystems);
        SDL_Quit();
    }
    windows_.reset();
    grab_.reset();
    inhibitions_.reset();
    manager_.reset();
    capture_.reset();
    signals_.reset();
    open_ = false;
}

void DesktopBackend::WatchForeignInput(bool on) {
    if (!on) {
        foreign_.reset();
    } else if (!foreign_ && Usable()) {
        foreign_ = ForeignInput::Open(displayName_, *loss_, foreignFirst_);
    }
}

bool DesktopBackend::PollForeignInput(InputEvent& event) {
    if (!seenForHooks_.empty()) {
        event = seenForHooks_.front();
        seenForHooks_.pop_front();
        return true;
    }
    bool fresh = false;
    return PollSeenElsewhere(event, fresh);
}

std::string DesktopBackend::ForeignInputSource() {
    return foreign_ ? ForeignInput::NameOf(foreign_->source()) : "none";
}

bool DesktopBackend::ForeignInputSeesOwnInput() {
    // The idle counter gives no events: input to our windows must come through SDL as well.
    return foreign_ && foreign_->source() != ForeignInput::Source::ScreenSaver;
}

}  // namespace terrix::platform
