#include "platform/backends/x11/InputGrab.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <algorithm>
#include <array>

#include "platform/backends/x11/DisplayLoss.h"
#include "platform/backends/x11/KeyMap.h"
#include "platform/backends/x11/SystemClock.h"

namespace terrix::platform {

struct InputGrab::Connection {
    Display* display = nullptr;

    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

namespace {

// A grab refused because the button that opened a menu is still down comes free at its
// release: try again soon, and after a while (another program holds on) less often.
constexpr std::int64_t kSoonMicros = 20'000;
constexpr std::int64_t kLaterMicros = 250'000;
constexpr std::int64_t kSoonForMicros = 1'000'000;
// A flood of events between two pumps keeps the newest; no one reads that far behind.
constexpr std::size_t kMostPending = 1024;

// A wheel's notch, as the messages count it.
constexpr int kNotch = 120;

constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr unsigned kAnyButton = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// Whether any key or button is down now, as the server sees it.
bool SomethingDown(Display* display) {
    std::array<char, 32> keys{};
    XQueryKeymap(display, keys.data());
    if (std::any_of(keys.begin(), keys.end(), [](char bits) { return bits != 0; })) {
        return true;
    }
    Window root = None;
    Window child = None;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned state = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &state);
    return (state & kAnyButton) != 0;
}

void SetModifiers(InputEvent& event, unsigned state) {
    event.shift = (state & ShiftMask) != 0;
    event.control = (state & ControlMask) != 0;
    event.alt = (state & Mod1Mask) != 0;
}

// The code page's character for a key press, as SDL would report it: control characters for
// the keys that make them, none while Control is held, else the key's own character.
BYTE CharacterOf(XKeyEvent& key, WPARAM virtualKey) {
    if (const BYTE control = ControlCharacterOf(virtualKey); control != 0) {
        return control;
    }
    if ((key.state & ControlMask) != 0) {
        return 0;
    }
    std::array<char, 16> text{};
    KeySym keysym = NoSymbol;
    XLookupString(&key, text.data(), static_cast<int>(text.size()), &keysym, nullptr);
    return CharacterOfKeySym(keysym);
}

}  // namespace

std::unique_ptr<InputGrab> InputGrab::Open(const std::string& displayName, DisplayLoss& loss) {
    auto connection = std::make_unique<Connection>();
    connection->display = loss.OpenWatched(displayName);
    if (connection->display == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<InputGrab>(new InputGrab(std::move(connection)));
}

InputGrab::InputGrab(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {
    // A held key then repeats as presses alone, with no release between them that would make
    // each repeat look like a key pressed anew.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(connection_->display, True, &supported);
}

InputGrab::~InputGrab() {
    if (window_ != 0 || holdingPressed_) {
        Ungrab();
    }
}

void InputGrab::Take(std::uint64_t window, std::int64_t nowMicros, Purpose purpose) {
    if (window == window_) {
        return;
    }
    Release();
    if (holdingPressed_) {
        // Still held for the blank window that went: taken over by the new window at once,
        // with no moment between in which another program could get a key.
        holdingPressed_ = false;
        holdUntilMicros_ = -1;
        keyboardHeld_ = false;
        pointerHeld_ = false;
    }
    window_ = window;
    purpose_ = purpose;
    wantedSinceMicros_ = nowMicros;
    coverRefused_ = false;
    Try(nowMicros);
}

void InputGrab::Release() {
    if (window_ == 0) {
        return;
    }
    Display* display = connection_->display;
    if (purpose_ == Purpose::Cover) {
        XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    }
    // The release of the key or button that ended blanking would go to the window that has the
    // focus, or lies under the pointer, once the grabs are given back: they move to the root
    // window, since hiding the blank window would end them, and are given back once nothing
    // is down.
    if (purpose_ == Purpose::Cover && held() && SomethingDown(display)) {
        const Window root = DefaultRootWindow(display);
        const bool keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync,
                                            CurrentTime) == GrabSuccess;
        const bool pointer = XGrabPointer(display, root, False, kPointerEvents, GrabModeAsync,
                                          GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (keyboard && pointer) {
            XFlush(display);
            window_ = 0;
            nextTryMicros_ = -1;
            pending_.clear();
            holdingPressed_ = true;
            holdUntilMicros_ = MonotonicMicros() + kMostHeldMicros;
            coverRefused_ = false;
            return;
        }
    }
    Ungrab();
}

void InputGrab::Ungrab() {
    Display* display = connection_->display;
    if (pointerHeld_) {
        XUngrabPointer(display, CurrentTime);
    }
    if (keyboardHeld_) {
        XUngrabKeyboard(display, CurrentTime);
    }
    XFlush(display);
    window_ = 0;
    keyboardHeld_ = false;
    pointerHeld_ = false;
    nextTryMicros_ = -1;
    holdingPressed_ = false;
    holdUntilMicros_ = -1;
    coverRefused_ = false;
    pending_.clear();
}

void InputGrab::EndHoldingWhenReleased(std::int64_t nowMicros) {
    if (holdingPressed_ &&
        (nowMicros >= holdUntilMicros_ || !SomethingDown(connection_->display))) {
        Ungrab();
    }
}

void InputGrab::KeepAbove(std::uint64_t other, bool otherOverrides) {
    // Another window came up over the blank window, or was raised above it. Those raised that
    // the window manager does not handle are left alone: another blank window would raise
    // itself in turn, for ever.
    if (window_ == 0 || purpose_ != Purpose::Cover || other == window_ || otherOverrides) {
        return;
    }
    Display* display = connection_->display;
    XRaiseWindow(display, window_);
    XFlush(display);
}

void InputGrab::Try(std::int64_t nowMicros) {
    Display* display = connection_->display;
    const Window window = window_;
    if (!pointerHeld_) {
        pointerHeld_ = XGrabPointer(display, window, False, kPointerEvents, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (pointerHeld_ && purpose_ == Purpose::Menu) {
            // Where the pointer rests, as a window that it enters learns it.
            Window root = None;
            Window child = None;
            int x = 0;
            int y = 0;
            int wx = 0;
            int wy = 0;
            unsigned state = 0;
            if (XQueryPointer(display, window, &root, &child, &x, &y, &wx, &wy, &state)) {
                InputEvent move;
                move.kind = InputKind::MouseMove;
                move.x = x;
                move.y = y;
                SetModifiers(move, state);
                move.micros = nowMicros;
                pending_.push_back(move);
            }
        }
    }
    if (!keyboardHeld_) {
        // The keys down before the grab: their presses went elsewhere, and what comes of them
        // now are repeats. Read first, so that a key pressed meanwhile counts as pressed.
        std::array<char, 32> keys{};
        XQueryKeymap(display, keys.data());
        keysDown_.Load(keys);
        keyboardHeld_ = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync,
                                      CurrentTime) == GrabSuccess;
    }
    if (purpose_ == Purpose::Cover) {
        // What comes up or is raised over the blank window, it learns of here.
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XRaiseWindow(display, window);
    }
    XFlush(display);
    if (held()) {
        nextTryMicros_ = -1;
    } else {
        coverRefused_ = coverRefused_ || purpose_ == Purpose::Cover;
        const bool soon = nowMicros - wantedSinceMicros_ < kSoonForMicros;
        nextTryMicros_ = nowMicros + (soon ? kSoonMicros : kLaterMicros);
    }
}

void InputGrab::Read(std::int64_t nowMicros) {
    if (window_ != 0 && !held() && nextTryMicros_ >= 0 && nowMicros >= nextTryMicros_) {
        Try(nowMicros);
    }
    Display* display = connection_->display;
    bool read = false;
    while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        read = true;
        if (e.type == MappingNotify) {
            // The keyboard's layout changed: the keys read from now on are looked up anew.
            XRefreshKeyboardMapping(&e.xmapping);
            continue;
        }
        if (e.type == MapNotify) {
            // A window comes up only once: even one that raises itself in turn is no match.
            KeepAbove(e.xmap.window, false);
            continue;
        }
        if (e.type == ConfigureNotify) {
            KeepAbove(e.xconfigure.window, e.xconfigure.override_redirect != 0);
            continue;
        }
        if (e.type == CirculateNotify) {
            if (e.xcirculate.place == PlaceOnTop) {
                KeepAbove(e.xcirculate.window, false);
            }
            continue;
        }
        if (window_ == 0) {
            continue;  // what was on its way when the grab was given back, or is held back
        }
        InputEvent event;
        event.micros = nowMicros;
        switch (e.type) {
            case KeyPress:
            case KeyRelease: {
                event.kind = e.type == KeyPress ? InputKind::KeyDown : InputKind::KeyUp;
                event.virtualKey =
                    VirtualKeyOfKeySym(XLookupKeysym(&e.xkey, 0), static_cast<int>(e.xkey.keycode));
                event.scanCode = static_cast<BYTE>(e.xkey.keycode);
                SetModifiers(event, e.xkey.state);
                event.repeat = keysDown_.Note(e.xkey.keycode, e.type == KeyPress);
                if (e.type == KeyPress) {
                    event.character = CharacterOf(e.xkey, event.virtualKey);
                }
                event.x = e.xkey.x_root;
                event.y = e.xkey.y_root;
                break;
            }
            case ButtonPress:
            case ButtonRelease:
                // The wheel's notches come as presses of buttons 4 (away from the user) and 5;
                // 6 and 7 turn it sideways.
                if (e.xbutton.button == Button4 || e.xbutton.button == Button5) {
                    if (e.type == ButtonRelease) {
                        continue;
                    }
                    event.kind = InputKind::Wheel;
                    event.wheel = e.xbutton.button == Button4 ? kNotch : -kNotch;
                    event.x = e.xbutton.x_root;
                    event.y = e.xbutton.y_root;
                    SetModifiers(event, e.xbutton.state);
                    break;
                }
                if (e.xbutton.button < Button1 || e.xbutton.button > Button3) {
                    continue;
                }
                event.kind = e.type == ButtonPress ? InputKind::ButtonDown : InputKind::ButtonUp;
                event.button = e.xbutton.button == Button1   ? MouseButton::Left
                               : e.xbutton.button == Button2 ? MouseButton::Middle
                                                             : MouseButton::Right;
                event.x = e.xbutton.x_root;
                event.y = e.xbutton.y_root;
                SetModifiers(event, e.xbutton.state);
                break;
            case MotionNotify:
                event.kind = InputKind::MouseMove;
                event.x = e.xmotion.x_root;
                event.y = e.xmotion.y_root;
                SetModifiers(event, e.xmotion.state);
                break;
            default:
                continue;
        }
        if (pending_.size() >= kMostPending) {
            pending_.pop_front();
        }
        pending_.push_back(event);
    }
    if (holdingPressed_ && (read || nowMicros >= holdUntilMicros_)) {
        EndHoldingWhenReleased(nowMicros);
    }
}

bool InputGrab::Poll(InputEvent& event, std::int64_t nowMicros) {
    if (pending_.empty()) {
        Read(nowMicros);
    }
    if (pending_.empty()) {
        return false;
    }
    event = pending_.front();
    pending_.pop_front();
    return true;
}

bool InputGrab::Pending(std::int64_t nowMicros) {
    if (pending_.empty()) {
        Read(nowMicros);
    }
    return !pending_.empty();
}

int InputGrab::Descriptor() const {
    return ConnectionNumber(connection_->display);
}

std::int64_t InputGrab::NextTryMicros() const {
    return holdingPressed_ ? holdUntilMicros_ : nextTryMicros_;
}

}  // namespace terrix::platform
