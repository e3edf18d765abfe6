// Times what a user sees of a program on an X display, from outside it, for the measurement
// scripts: how long a program takes from its start until its first window is mapped, and how
// long a window that covers the screen stays after a key. It watches the root window's
// children through MapNotify and UnmapNotify and sends keys through XTest, so the times
// include everything between the X server and the program, and no polling. It also keeps a
// plain window for a program to draw into, as a screen-saver framework gives its hacks one.
//
//   x-probe start [--class NAME] COMMAND [ARGS...]
//       Runs COMMAND and prints "pid=PID ms=MS" once a window (of that WM_CLASS class, if
//       given) is mapped; then waits for COMMAND to end and exits with its exit code.
//   x-probe key-to-unmap --class NAME [--count N] [--settle MS] [--spread MS] [--key KEYSYM]
//       N times (default 1): waits until a window of that class is mapped, waits MS more
//       (default 50) plus a part of --spread that changes from one time to the next (default
//       0), sends a key press and release, and prints the milliseconds until the window is
//       unmapped; then a line "median=MS max=MS".
//
//   x-probe resources PID
//       Prints what the X server holds for every connection of process PID (windows, pixmaps,
//       GCs, fonts, all resources, pixmap bytes; then the other types), as one line.
//
//   x-probe window WxH
//       Makes a plain black window of that size at the top left of the screen, for a program
//       to draw into, prints its id ("0x…") once it is mapped, and keeps it until its standard
//       input ends; the window goes with the connection then.
//
// Every wait gives up after 60 s with exit code 3; bad arguments give exit code 2.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "ClientResources.h"

namespace {

constexpr int kGiveUpMs = 60'000;

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The class part of a window's WM_CLASS, or empty.
std::string ClassOf(Display* display, Window window) {
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) {
        return {};
    }
    std::string name = hint.res_class != nullptr ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

// Ignores errors about windows that went away between an event and a look at them.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// The next event of the root's children, waiting until `deadlineMs`; nothing when it passed.
std::optional<XEvent> NextEvent(Display* display, double deadlineMs) {
    for (;;) {
        if (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            return event;
        }
        const double left = deadlineMs - NowMs();
        if (left <= 0) {
            return std::nullopt;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left) + 1);
    }
}

bool Mapped(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// A mapped child of the root of that class, or 0.
Window MappedOfClass(Display* display, const std::string& name) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            if (ClassOf(display, children[i]) == name && Mapped(display, children[i])) {
                found = children[i];
            }
        }
        XFree(children);
    }
    return found;
}

int Start(Display* display, const std::string& className, char** command) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const double started = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("x-probe: fork");
        return 3;
    }
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(command[0], command);
        std::fprintf(stderr, "x-probe: cannot run %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }
    bool seen = false;
    const double deadline = started + kGiveUpMs;
    while (!seen) {
        const std::optional<XEvent> event = NextEvent(display, deadline);
        if (!event) {
            std::fprintf(stderr, "x-probe: no window was mapped\n");
            break;
        }
        if (event->type == MapNotify &&
            (className.empty() || ClassOf(display, event->xmap.window) == className)) {
            std::printf("pid=%d ms=%.1f\n", static_cast<int>(pid), NowMs() - started);
            std::fflush(stdout);
            seen = true;
        }
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) {
        return 3;
    }
    if (!seen) {
        return 3;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int KeyToUnmap(Display* display, const std::string& className, int count, int settleMs,
               int spreadMs, const std::string& keyName) {
    int xtestEvent = 0;
    int xtestError = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor) == 0) {
        std::fprintf(stderr, "x-probe: the display has no XTEST\n");
        return 3;
    }
    const KeySym keysym = XStringToKeysym(keyName.c_str());
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0) {
        std::fprintf(stderr, "x-probe: no key %s\n", keyName.c_str());
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const double deadline = NowMs() + kGiveUpMs;
        Window window = MappedOfClass(display, className);
        while (window == 0) {
            const std::optional<XEvent> event = NextEvent(display, deadline);
            if (!event) {
                std::fprintf(stderr, "x-probe: no %s window was mapped\n", className.c_str());
                return 3;
            }
            if (event->type == MapNotify && ClassOf(display, event->xmap.window) == className) {
                window = event->xmap.window;
            }
        }
        // Steps through the spread, so the keys fall at different places of the frames.
        const int wait = settleMs + (spreadMs > 0 ? (i * 37) % spreadMs : 0);
        usleep(static_cast<useconds_t>(wait) * 1000);
        // What happened meanwhile is of no interest; the unmap comes after the key.
        while (XPending(display) > 0) {
            XEvent skipped;
            XNextEvent(display, &skipped);
        }
        const double pressed = NowMs();
        XTestFakeKeyEvent(display, keycode, True, CurrentTime);
        XTestFakeKeyEvent(display, keycode, False, CurrentTime);
        XFlush(display);
        bool unmapped = false;
        while (!unmapped) {
            const std::optional<XEvent> event = NextEvent(display, pressed + kGiveUpMs);
            if (!event) {
                std::fprintf(stderr, "x-probe: the %s window stayed after the key\n",
                             className.c_str());
                return 3;
            }
            unmapped = event->type == UnmapNotify && event->xunmap.window == window;
        }
        times.push_back(NowMs() - pressed);
        std::printf("%.1f\n", times.back());
        std::fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    std::printf("median=%.1f max=%.1f\n", times[times.size() / 2], times.back());
    return 0;
}

int KeepWindow(Display* display, int width, int height) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    const double deadline = NowMs() + kGiveUpMs;
    bool mapped = false;
    while (!mapped) {
        const std::optional<XEvent> event = NextEvent(display, deadline);
        if (!event) {
            std::fprintf(stderr, "x-probe: the window was not mapped\n");
            return 3;
        }
        mapped = event->type == MapNotify && event->xmap.window == window;
    }
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    // Until standard input ends; what the server says meanwhile is of no interest.
    for (;;) {
        while (XPending(display) > 0) {
            XEvent skipped;
            XNextEvent(display, &skipped);
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            return 3;
        }
        if (fds[0].revents != 0) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                return 0;
            }
        }
        if ((fds[1].revents & (POLLERR | POLLHUP)) != 0) {
            return 3;
        }
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: x-probe start [--class NAME] COMMAND [ARGS...]\n"
                 "       x-probe key-to-unmap --class NAME [--count N] [--settle MS] "
                 "[--spread MS] [--key KEYSYM]\n"
                 "       x-probe resources PID\n"
                 "       x-probe window WxH\n");
    return 2;
}

// A whole number of at least `least`, or nothing.
std::optional<int> Number(const char* text, int least) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > 1'000'000) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string mode = argv[1];
    std::string className;
    int count = 1;
    int settleMs = 50;
    int spreadMs = 0;
    std::string key = "space";
    int i = 2;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        std::optional<int> number;
        if (option == "--class") {
            className = value;
            continue;
        }
        if (option == "--key") {
            key = value;
            continue;
        }
        number = Number(value, option == "--count" ? 1 : 0);
        if (!number) {
            return Usage();
        }
        if (option == "--count") {
            count = *number;
        } else if (option == "--settle") {
            settleMs = *number;
        } else if (option == "--spread") {
            spreadMs = *number;
        } else {
            return Usage();
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x-probe: cannot open the display\n");
        return 3;
    }
    XSetErrorHandler(IgnoreErrors);
    int result = 2;
    if (mode == "start" && i < argc) {
        result = Start(display, className, argv + i);
    } else if (mode == "window" && i + 1 == argc) {
        int width = 0;
        int height = 0;
        char extra = 0;
        if (std::sscanf(argv[i], "%dx%d%c", &width, &height, &extra) == 2 && width > 0 &&
            height > 0 && width <= 8192 && height <= 8192) {
            result = KeepWindow(display, width, height);
        } else {
            result = Usage();
        }
    } else if (mode == "resources" && i + 1 == argc) {
        // Linux gives process ids up to 2^22.
        char* end = nullptr;
        const long pid = std::strtol(argv[i], &end, 10);
        result = end != argv[i] && *end == '\0' && pid > 0 && pid <= 1L << 22
                     ? terrix::xprobe::PrintClientResources(display, static_cast<pid_t>(pid))
                     : Usage();
    } else if (mode == "key-to-unmap" && i == argc && !className.empty()) {
        result = KeyToUnmap(display, className, count, settleMs, spreadMs, key);
    } else {
        result = Usage();
    }
    XCloseDisplay(display);
    return result;
}
