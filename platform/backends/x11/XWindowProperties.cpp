/*
 * Wraps Xlib's property calls in plain C++ values: names go in and are turned into atoms here,
 * results come out as vectors, strings or optionals, and the memory Xlib returns is freed before
 * each reader ends. Reads of number lists go through LongsOf, which checks type and format, so a
 * missing or mistyped property reads as empty. A property is written straight to its window, while
 * a change to a shown window is asked for by a message to the root window. Only WindowManagerRuns
 * makes an XErrorTrap itself; elsewhere the caller holds one when the window may vanish.
 */
#include "platform/backends/x11/XWindowProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace terrix::platform {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// Returning at all is the point: Xlib's default handler ends the process, and the value returned
// here is ignored.
int PassOver(Display*, XErrorEvent*) {
    return 0;
}

// The action in the first data item of a _NET_WM_STATE message.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
// The source of an activation request: a pager or task list, on behalf of the user.
constexpr long kSourcePager = 2;

// False makes the server create a name it does not know, so the atom can be written as well as
// read. HasProperty asks with True instead.
Atom AtomOf(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// The items of a 32-bit property of `type`; empty when it is missing or of another type.
std::vector<unsigned long> LongsOf(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    // The limit of 4096 counts 32-bit items, and what lies beyond it is not read. A property of
    // another type still gives Success, with its actual type and no items, so the result alone
    // proves nothing.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && actualType == type && format == 32) {
        // Xlib hands out format 32 as C longs, 8 bytes each on 64-bit Linux, so the data must not
        // be walked as 32-bit integers.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        items.assign(longs, longs + count);
    }
    // Xlib can allocate a buffer even when there are no items, so it is freed whether or not the
    // checks passed.
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

// The event names the window concerned but goes to the root, with the masks a window manager
// listens for there. It is only put in Xlib's output buffer: nothing here flushes it or waits for
// an answer.
void SendToRoot(Display* display, Window window, Atom message, long a, long b, long c) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = message;
    e.xclient.format = 32;
    e.xclient.data.l[0] = a;
    e.xclient.data.l[1] = b;
    e.xclient.data.l[2] = c;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

}  // namespace

XErrorTrap::XErrorTrap(_XDisplay* display) : display_(display) {
    // Errors of earlier requests belong to whoever made them.
    XSync(display_, False);
    // The handler belongs to the whole process, not to one display, so nested traps must end in
    // the reverse order of their making.
    previous_ = reinterpret_cast<void (*)()>(XSetErrorHandler(PassOver));
}

// Errors arrive later than the requests that caused them. The sync brings them in while PassOver
// is still set; without it they would reach the handler put back on the next line.
XErrorTrap::~XErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<ErrorHandler>(previous_));
}

bool HasProperty(_XDisplay* display, std::uint64_t window, const char* name) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return false;  // no program has named it, so no window has it
    }
    // A length of 0 fetches the type and no data. An existing but empty property still has a type,
    // so it counts as present.
    const bool has = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType,
                                        &actualType, &format, &count, &after, &data) == Success &&
                     actualType != None;
    if (data != nullptr) {
        XFree(data);
    }
    return has;
}

std::vector<std::uint64_t> WindowsProperty(_XDisplay* display, std::uint64_t window,
                                           const char* name) {
    const std::vector<unsigned long> longs =
        LongsOf(display, window, AtomOf(display, name), XA_WINDOW);
    return {longs.begin(), longs.end()};
}

std::string TitleOf(_XDisplay* display, std::uint64_t window) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom utf8 = AtomOf(display, "UTF8_STRING");
    std::string title;
    // 1024 units of 32 bits: at most 4096 bytes of the title are read.
    if (XGetWindowProperty(display, window, AtomOf(display, "_NET_WM_NAME"), 0, 1024, False, utf8,
                           &actualType, &format, &count, &after, &data) == Success &&
        data != nullptr && actualType == utf8 && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    // An empty _NET_WM_NAME is treated like a missing one, and WM_NAME is tried.
    if (!title.empty()) {
        return title;
    }
    // WM_NAME may be Latin-1, compound text or UTF-8: Xlib converts each.
    XTextProperty text{};
    if (XGetWMName(display, window, &text) != 0 && text.value != nullptr) {
        char** list = nullptr;
        int items = 0;
        // A positive result counts characters that could not be converted, and only a negative one
        // is an error, so a partly converted title is still used.
        if (Xutf8TextPropertyToTextList(display, &text, &list, &items) >= Success &&
            list != nullptr) {
            if (items > 0 && list[0] != nullptr) {
                title = list[0];
            }
            XFreeStringList(list);
        }
        XFree(text.value);
    }
    return title;
}

std::string ClassOf(_XDisplay* display, std::uint64_t window) {
    XClassHint hint{};
    std::string name;
    // Xlib allocates both strings of the hint, so the instance name is freed too although only the
    // class is wanted.
    if (XGetClassHint(display, window, &hint) != 0) {
        if (hint.res_class != nullptr) {
            name = hint.res_class;
        }
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return name;
}

std::vector<unsigned long> CardinalsOf(_XDisplay* display, std::uint64_t window, const char* name) {
    return LongsOf(display, window, AtomOf(display, name), XA_CARDINAL);
}

std::optional<unsigned long> CardinalOf(_XDisplay* display, std::uint64_t window,
                                        const char* name) {
    const std::vector<unsigned long> longs = CardinalsOf(display, window, name);
    // Nothing is not the same as 0: a property that holds 0 gives 0.
    if (longs.empty()) {
        return std::nullopt;
    }
    return longs.front();
}

void SetCardinalProperty(_XDisplay* display, std::uint64_t window, const char* name,
                         unsigned long value) {
    SetCardinalsProperty(display, window, name, {static_cast<long>(value)});
}

void SetCardinalsProperty(_XDisplay* display, std::uint64_t window, const char* name,
                          const std::vector<long>& values) {
    // For format 32 Xlib reads an array of C longs and sends the low 32 bits of each, which is why
    // the values come as longs. An empty list leaves a property with no items, not a missing one.
    XChangeProperty(display, window, AtomOf(display, name), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

void SetAtomProperty(_XDisplay* display, std::uint64_t window, const char* name,
                     const char* value) {
    const Atom atom = AtomOf(display, value);
    XChangeProperty(display, window, AtomOf(display, name), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

void SetBorderless(_XDisplay* display, std::uint64_t window) {
    // flags (the decorations are given), functions, decorations (none), input mode, status.
    constexpr unsigned long kDecorationsGiven = 1ul << 1;
    // The decorations field counts only because the flag for it, 1 << 1 = 2, is set; its 0 then
    // means no frame at all.
    const unsigned long hints[5] = {kDecorationsGiven, 0, 0, 0, 0};
    const Atom motif = AtomOf(display, "_MOTIF_WM_HINTS");
    XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

void AddStateBeforeShowing(_XDisplay* display, std::uint64_t window, const char* state) {
    const Atom property = AtomOf(display, "_NET_WM_STATE");
    const auto atom = static_cast<unsigned long>(AtomOf(display, state));
    // The write below replaces the whole list, so the states already set are read first and
    // written back with the new one. A state already there is not added twice.
    std::vector<unsigned long> states = LongsOf(display, window, property, XA_ATOM);
    if (std::find(states.begin(), states.end(), atom) != states.end()) {
        return;
    }
    states.push_back(atom);
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
}

void ChangeShownState(_XDisplay* display, std::uint64_t window, bool add, const char* state) {
    // The message can carry two states at once; the second place is 0 because one is changed at a
    // time.
    SendToRoot(display, window, AtomOf(display, "_NET_WM_STATE"), add ? kStateAdd : kStateRemove,
               static_cast<long>(AtomOf(display, state)), 0);
}

void AskToActivate(_XDisplay* display, std::uint64_t window) {
    // The last item, the asker's own active window, is 0 for none.
    SendToRoot(display, window, AtomOf(display, "_NET_ACTIVE_WINDOW"), kSourcePager, CurrentTime,
               0);
}

bool WindowManagerRuns(_XDisplay* display) {
    // The manager names a window of its own on the root, and that window names itself.
    const char* check = "_NET_SUPPORTING_WM_CHECK";
    const std::vector<std::uint64_t> named =
        WindowsProperty(display, DefaultRootWindow(display), check);
    if (named.empty()) {
        return false;
    }
    // The root can still name the window of a manager that has ended. Asking a destroyed window
    // raises an X error, which must not end the process.
    XErrorTrap trap(display);
    const std::vector<std::uint64_t> self = WindowsProperty(display, named.front(), check);
    // If the root names 0x400001, that window's own property must hold 0x400001 too. An id since
    // reused by some other window fails this test.
    return !self.empty() && self.front() == named.front();
}

}  // namespace terrix::platform
