// A plain Xlib client for the programs' desktop test: it stands for the other programs on the
// display and tells, one flushed line at a time, what reached it. It uses nothing of ours, so
// what it sees is what any program would see.
//
//   x-witness keys TITLE     a normal window that takes the focus and prints every key,
//                            button and focus change it gets
//   x-witness watch          prints every top-level window mapped and unmapped, with its class
//   x-witness fullscreen     a red window in the full-screen state, over the whole root
//   x-witness dock           a green panel along the top, a dock that reserves its strip
//   x-witness panel HEIGHT   a blue panel HEIGHT pixels high along the bottom, a dock that
//                            reserves its strip as desktop panels do; its struts are taken
//                            back at a line "drop" on its standard input, and it ends at the
//                            input's end
//   x-witness popup          a magenta window that no window manager handles, as a tooltip
//   x-witness grabs          whether another client holds the keyboard and the pointer
//   x-witness close WINDOW   asks the window (an id) to close, as a window manager's close
//                            button does
//   x-witness saver          the server's idle time, its screen saver's state and timeout,
//                            and the monitor's power state
//   x-witness video TITLE    a fake video player: a window that names its process and holds
//                            the screen saver suspended; SIGUSR1 lets it go, SIGUSR2 holds it
//                            again, as pausing and playing do; SIGTERM ends it
//   x-witness window TITLE   the same window without the suspend
//   x-witness forgetful-manager
//                            a window manager that drops the first request to map each
//                            window, as one starting at that moment can, and does the later
//                            ones; it prints each request

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

void Say(const char* format, auto... values) {
    std::printf(format, values...);
    std::printf("\n");
    std::fflush(stdout);
}

long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000 + ts.tv_nsec / 1'000'000;
}

Atom AtomOf(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

void SetAtoms(Display* display, Window window, const char* property, const char* value) {
    const Atom atom = AtomOf(display, value);
    XChangeProperty(display, window, AtomOf(display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atom), 1);
}

std::string ClassOf(Display* display, Window window) {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) {
        return "-";
    }
    std::string name = hint.res_class != nullptr ? hint.res_class : "-";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

// A window of one colour that stays until the witness is killed.
Window MakeWindow(Display* display, int x, int y, int width, int height, unsigned long colour,
                  const char* title) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y,
                                              static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0, colour, colour);
    XStoreName(display, window, title);
    XClassHint hint{};
    hint.res_name = const_cast<char*>("xwitness");
    hint.res_class = const_cast<char*>("XWitness");
    XSetClassHint(display, window, &hint);
    // Placed where we put it, also under a window manager.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = x;
    size.y = y;
    size.width = width;
    size.height = height;
    XSetWMNormalHints(display, window, &size);
    return window;
}

// Waits until the window is shown.
void MapAndWait(Display* display, Window window) {
    XSelectInput(display, window, StructureNotifyMask | ExposureMask);
    XMapRaised(display, window);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify && e.xmap.window == window) {
            return;
        }
    }
}

const char* KeyName(XKeyEvent& key) {
    const KeySym sym = XLookupKeysym(&key, 0);
    const char* name = XKeysymToString(sym);
    return name != nullptr ? name : "?";
}

int Keys(Display* display, const char* title) {
    const Window window = MakeWindow(display, 100, 60, 200, 100, 0x4060a0, title);
    MapAndWait(display, window);
    XSelectInput(
        display, window,
        KeyPressMask | KeyReleaseMask | ButtonPressMask | FocusChangeMask | StructureNotifyMask);
    // With or without a window manager: the focus is ours to take, as a click would.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    Say("keys window 0x%lx", window);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        switch (e.type) {
            case KeyPress:
                Say("%ld key press %s", NowMs(), KeyName(e.xkey));
                break;
            case KeyRelease:
                Say("%ld key release %s", NowMs(), KeyName(e.xkey));
                break;
            case ButtonPress:
                Say("%ld button press %u", NowMs(), e.xbutton.button);
                break;
            case FocusIn:
                Say("%ld focus in", NowMs());
                break;
            case FocusOut:
                Say("%ld focus out", NowMs());
                break;
            default:
                break;
        }
    }
}

int Watch(Display* display) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    Say("watching");
    std::map<Window, std::string> classes;
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify && e.xmap.event == root) {
            const std::string name = ClassOf(display, e.xmap.window);
            classes[e.xmap.window] = name;
            XWindowAttributes a{};
            XGetWindowAttributes(display, e.xmap.window, &a);
            Say("%ld map %s 0x%lx %dx%d+%d+%d", NowMs(), name.c_str(), e.xmap.window, a.width,
                a.height, a.x, a.y);
        } else if (e.type == UnmapNotify && e.xunmap.event == root) {
            const auto it = classes.find(e.xunmap.window);
            Say("%ld unmap %s 0x%lx", NowMs(), it != classes.end() ? it->second.c_str() : "-",
                e.xunmap.window);
        }
    }
}

int FullScreen(Display* display) {
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    const Window window = MakeWindow(display, 0, 0, width, height, 0xff0000, "Witness Full Screen");
    SetAtoms(display, window, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN");
    MapAndWait(display, window);
    Say("fullscreen shown");
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
    }
}

int Dock(Display* display) {
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    constexpr int kHeight = 24;
    const Window window = MakeWindow(display, 0, 0, width, kHeight, 0x00ff00, "Witness Dock");
    SetAtoms(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK");
    const long strut[4] = {0, 0, kHeight, 0};
    XChangeProperty(display, window, AtomOf(display, "_NET_WM_STRUT"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
    SetAtoms(display, window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
    MapAndWait(display, window);
    Say("dock shown");
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
    }
}

int Panel(Display* display, int height) {
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int bottom = DisplayHeight(display, screen);
    const Window window =
        MakeWindow(display, 0, bottom - height, width, height, 0x0000ff, "Witness Panel");
    SetAtoms(display, window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK");
    // Both forms, as panels set them: left, right, top, bottom, then the edges' extents.
    const long partial[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(display, window, AtomOf(display, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(partial), 12);
    XChangeProperty(display, window, AtomOf(display, "_NET_WM_STRUT"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(partial), 4);
    SetAtoms(display, window, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE");
    // On every desktop, so its strip is reserved on each.
    const long everyDesktop = 0xFFFFFFFF;
    XChangeProperty(display, window, AtomOf(display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
    MapAndWait(display, window);
    Say("panel shown 0x%lx", window);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (std::strncmp(line, "drop", 4) == 0) {
            XDeleteProperty(display, window, AtomOf(display, "_NET_WM_STRUT_PARTIAL"));
            XDeleteProperty(display, window, AtomOf(display, "_NET_WM_STRUT"));
            XSync(display, False);
            Say("struts dropped");
        }
    }
    return 0;
}

int ForgetfulManager(Display* display) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    Say("managing");
    std::map<Window, int> requests;
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapRequest) {
            const Window window = e.xmaprequest.window;
            if (requests[window]++ == 0) {
                Say("dropped the map of %s 0x%lx", ClassOf(display, window).c_str(), window);
            } else {
                Say("mapped %s 0x%lx", ClassOf(display, window).c_str(), window);
                XMapWindow(display, window);
            }
        } else if (e.type == ConfigureRequest) {
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            XConfigureWindow(display, r.window, static_cast<unsigned>(r.value_mask), &changes);
        }
        XFlush(display);
    }
}

int Popup(Display* display) {
    const Window window = MakeWindow(display, 40, 40, 160, 80, 0xff00ff, "Witness Popup");
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    MapAndWait(display, window);
    Say("popup shown");
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
    }
}

// Stays until SIGTERM: the signals are taken here, one at a time, and nothing else is done.
int Player(Display* display, const char* title, bool suspend) {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int s : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT}) {
        sigaddset(&signals, s);
    }
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const Window window = MakeWindow(display, 300, 60, 160, 90, 0x202020, title);
    const long pid = getpid();
    XChangeProperty(display, window, AtomOf(display, "_NET_WM_PID"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    MapAndWait(display, window);
    XSelectInput(display, window, NoEventMask);
    if (suspend) {
        XScreenSaverSuspend(display, True);
    }
    XSync(display, False);
    Say("%ld %s window 0x%lx pid %ld", NowMs(), suspend ? "suspended" : "shown", window, pid);
    for (;;) {
        int signal = 0;
        sigwait(&signals, &signal);
        if (signal == SIGTERM || signal == SIGINT) {
            return 0;
        }
        XScreenSaverSuspend(display, signal == SIGUSR2 ? True : False);
        XSync(display, False);
        Say("%ld %s", NowMs(), signal == SIGUSR2 ? "suspended" : "released");
    }
}

int Grabs(Display* display) {
    const Window root = DefaultRootWindow(display);
    const int keyboard =
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    Say("keyboard %s pointer %s", keyboard == AlreadyGrabbed ? "held" : "free",
        pointer == AlreadyGrabbed ? "held" : "free");
    return 0;
}

int Close(Display* display, Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = AtomOf(display, "WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(AtomOf(display, "WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XSync(display, False);
    Say("close asked");
    return 0;
}

int Saver(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        Say("no screen saver extension");
        return 1;
    }
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
    const char* state = info->state == ScreenSaverOn    ? "on"
                        : info->state == ScreenSaverOff ? "off"
                                                        : "disabled";
    int timeout = 0;
    int interval = 0;
    int blanking = 0;
    int exposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    std::string power = "none";
    if (DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display)) {
        CARD16 level = 0;
        BOOL on = False;
        DPMSInfo(display, &level, &on);
        power = std::string(on ? "enabled " : "disabled ") + (level == DPMSModeOn        ? "on"
                                                              : level == DPMSModeStandby ? "standby"
                                                              : level == DPMSModeSuspend ? "suspend"
                                                                                         : "off");
    }
    Say("idle %lu saver %s timeout %d power %s", info->idle, state, timeout, power.c_str());
    XFree(info);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x-witness: no display\n");
        return 1;
    }
    // These stay until they are killed.
    if (mode == "keys" && argc > 2) {
        return Keys(display, argv[2]);
    }
    if (mode == "watch") {
        return Watch(display);
    }
    if (mode == "fullscreen") {
        return FullScreen(display);
    }
    if (mode == "dock") {
        return Dock(display);
    }
    if (mode == "panel" && argc > 2) {
        return Panel(display, std::atoi(argv[2]));
    }
    if (mode == "popup") {
        return Popup(display);
    }
    if (mode == "forgetful-manager") {
        return ForgetfulManager(display);
    }
    if ((mode == "video" || mode == "window") && argc > 2) {
        return Player(display, argv[2], mode == "video");
    }
    int code = 2;
    if (mode == "grabs") {
        code = Grabs(display);
    } else if (mode == "saver") {
        code = Saver(display);
    } else if (mode == "close" && argc > 2) {
        code = Close(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    } else {
        std::fprintf(
            stderr,
            "usage: x-witness keys TITLE | watch | fullscreen | dock | panel HEIGHT | popup |"
            " grabs |"
            " saver | close WINDOW | video TITLE | window TITLE | forgetful-manager\n");
    }
    XCloseDisplay(display);
    return code;
}
