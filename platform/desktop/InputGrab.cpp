/*
 * Keeps the keyboard and pointer grabbed for one X window and turns what the server sends into a
 * queue of InputEvents. Take records the window and makes the first attempt through Try; later
 * attempts are made only by Read. Poll and Pending call Read only when pending_ is empty, so a
 * caller has to keep asking for a refused grab to be retried. Release clears the window, both held
 * flags, the retry time and the queue together, so no event of one grab is handed out under the
 * next.
 */
#include "platform/desktop/InputGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>

#include "platform/desktop/DisplayLoss.h"
#include "platform/desktop/KeyMap.h"

namespace terrix::platform {

// Owns the display and closes it on destruction. Null is allowed, because Open drops a Connection
// whose display never opened.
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

// The pointer events reported during the grab; a keyboard grab takes no mask.
constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// X reports the state from just before the event, so the press of Shift itself arrives with
// `shift` false and its release with `shift` true.
void SetModifiers(InputEvent& event, unsigned state) {
    event.shift = (state & ShiftMask) != 0;
    event.control = (state & ControlMask) != 0;
    event.alt = (state & Mod1Mask) != 0;
}

// The code page's character for a key press, as SDL would report it: control characters for
// the keys that make them, none while Control is held, else the key's own character.
BYTE CharacterOf(XKeyEvent& key, WPARAM virtualKey) {
    // Asked before the Control test, so Control with Return still gives 13.
    if (const BYTE control = ControlCharacterOf(virtualKey); control != 0) {
        return control;
    }
    if ((key.state & ControlMask) != 0) {
        return 0;
    }
    std::array<char, 16> text{};
    KeySym keysym = NoSymbol;
    // Called for the keysym with Shift and Lock applied; the text it writes is ignored.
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

InputGrab::InputGrab(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

InputGrab::~InputGrab() {
    Release();
}

// A repeated call for the same window changes nothing, so it neither drops waiting events nor
// restarts the period of quick retries.
void InputGrab::Take(std::uint64_t window, std::int64_t nowMicros) {
    if (window == window_) {
        return;
    }
    Release();
    window_ = window;
    wantedSinceMicros_ = nowMicros;
    Try(nowMicros);
}

void InputGrab::Release() {
    if (window_ == 0) {
        return;
    }
    Display* display = connection_->display;
    if (pointerHeld_) {
        XUngrabPointer(display, CurrentTime);
    }
    if (keyboardHeld_) {
        XUngrabKeyboard(display, CurrentTime);
    }
    // Xlib buffers requests; without the flush the ungrabs could stay unsent while other programs
    // still get no input.
    XFlush(display);
    window_ = 0;
    keyboardHeld_ = false;
    pointerHeld_ = false;
    nextTryMicros_ = -1;
    pending_.clear();
}

// Asks only for the half not yet held and keeps what it gets, so the pointer may be held while the
// keyboard is still refused. held() turns true once both are.
void InputGrab::Try(std::int64_t nowMicros) {
    Display* display = connection_->display;
    const Window window = window_;
    if (!pointerHeld_) {
        pointerHeld_ = XGrabPointer(display, window, False, kPointerEvents, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (pointerHeld_) {
            // Where the pointer rests, as a window that it enters learns it.
            Window root = None;
            Window child = None;
            int x = 0;
            int y = 0;
            int wx = 0;
            int wy = 0;
            unsigned state = 0;
            // Fails when the pointer is on another screen than the window; then no first move is
            // queued.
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
        keyboardHeld_ = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync,
                                      CurrentTime) == GrabSuccess;
    }
    XFlush(display);
    if (held()) {
        nextTryMicros_ = -1;
    } else {
        // Counted from Take: a refusal 0.5 s after it is tried again 20 ms later, one 1 s or more
        // after it 250 ms later.
        const bool soon = nowMicros - wantedSinceMicros_ < kSoonForMicros;
        nextTryMicros_ = nowMicros + (soon ? kSoonMicros : kLaterMicros);
    }
}

// Retries a due grab, then empties Xlib's queue into pending_. Each event is stamped with the time
// of this call, not with the server's own time.
void InputGrab::Read(std::int64_t nowMicros) {
    if (window_ != 0 && !held() && nextTryMicros_ >= 0 && nowMicros >= nextTryMicros_) {
        Try(nowMicros);
    }
    Display* display = connection_->display;
    // Runs until nothing is left, since events that Xlib has already taken off the socket no
    // longer make Descriptor readable.
    while (XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        // Handled before the check for a window, so a layout change is also noticed while nothing
        // is grabbed.
        if (e.type == MappingNotify) {
            // The keyboard's layout changed: the keys read from now on are looked up anew.
            XRefreshKeyboardMapping(&e.xmapping);
            continue;
        }
        if (window_ == 0) {
            continue;  // what was on its way when the grab was given back
        }
        InputEvent event;
        event.micros = nowMicros;
        switch (e.type) {
            case KeyPress:
            case KeyRelease: {
                event.kind = e.type == KeyPress ? InputKind::KeyDown : InputKind::KeyUp;
                // Index 0 is the key's unshifted symbol, so the virtual key stays the same whether
                // or not Shift is down; only `character` follows the modifiers.
                event.virtualKey =
                    VirtualKeyOfKeySym(XLookupKeysym(&e.xkey, 0), static_cast<int>(e.xkey.keycode));
                // X keycodes lie between 8 and 255, so the cast loses nothing.
                event.scanCode = static_cast<BYTE>(e.xkey.keycode);
                SetModifiers(event, e.xkey.state);
                if (e.type == KeyPress) {
                    event.character = CharacterOf(e.xkey, event.virtualKey);
                }
                // Root coordinates, since Poll promises positions on the screen and not in the
                // grabbing window.
                event.x = e.xkey.x_root;
                event.y = e.xkey.y_root;
                break;
            }
            case ButtonPress:
            case ButtonRelease:
                // The wheel's notches come as presses of buttons 4 (away from the user) and 5;
                // 6 and 7 turn it sideways.
                if (e.xbutton.button == Button4 || e.xbutton.button == Button5) {
                    // A notch sends a press and a release; counting both would scroll twice.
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
                // Drops the sideways wheel and extra buttons, which would otherwise fall through
                // to Right below.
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
}

// Hands out events oldest first and leaves `event` untouched when there is none. An event read by
// an earlier call keeps that call's time.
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

// Fills the queue as Poll does but removes nothing, so the next Poll returns the event found here.
bool InputGrab::Pending(std::int64_t nowMicros) {
    if (pending_.empty()) {
        Read(nowMicros);
    }
    return !pending_.empty();
}

int InputGrab::Descriptor() const {
    // A caller that sleeps on this must also wake at NextTryMicros, as a grab coming free
    // elsewhere need not make it readable.
    return ConnectionNumber(connection_->display);
}

std::int64_t InputGrab::NextTryMicros() const {
    return nextTryMicros_;
}

}  // namespace terrix::platform
