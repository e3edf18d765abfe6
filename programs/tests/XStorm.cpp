// A storm of input for the programs' storm test, sent through XTest as a user's hands would
// send it, only faster: mouse moves, key presses and clicks at random places, at a steady
// rate. The keys are harmless wherever they land (Shift, Tab, the arrows, letters and
// digits; never Enter, Escape, Space or Alt), and no click lands in the rectangles to avoid
// (an icon, whose click opens its menu; a dialog's buttons).
//
//   x-storm storm [--no-tab] --area X,Y,W,H [--avoid X,Y,W,H]... [--seconds S] [--rate N]
//                 [--seed N]
//       Sends the storm for S seconds (default 2) at N events a second (default 10,000),
//       moves and clicks inside the area; then prints "sent=EVENTS seconds=S rate=PER_SECOND".
//       --no-tab keeps the focus where it is: a dialog's number field that the focus reached
//       would answer typed letters with a message box.
//
//   x-storm blanking --class NAME --area ... [--avoid ...]... [--seconds S] [--rate N]
//                    [--seed N] [--burst-ms MS]
//       For S seconds, blanking after blanking: waits until a window of that class is mapped,
//       moves the pointer to a new place (the first move only records where it is, so the
//       window must stay), then sends one event that ends blanking (in turn a key, a click
//       and a move elsewhere) and nothing more until the window is unmapped, then a storm of
//       MS milliseconds (default 400), after which the program blanks again. Prints
//       "cycles=N stayed=N ended-at-first=N latency-median=MS latency-max=MS sent=EVENTS
//       rate=PER_SECOND": how often the window stayed after the first move, how often the
//       first ending event unmapped it (within a second), and how long that took; the rate
//       is that of the storms themselves.
//
// Exit codes: 0 when it ran (the caller judges the figures), 2 for bad arguments, 3 when a
// wait for the window gave up (after 10 s).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kGiveUpMs = 10'000;

double NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void Pause(double ms) {
    const auto ns = static_cast<long>(ms * 1e6);
    timespec t{ns / 1'000'000'000, ns % 1'000'000'000};
    nanosleep(&t, nullptr);
}

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

bool ParseRect(const char* text, Rect& r) {
    return std::sscanf(text, "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) == 4 && r.w > 0 && r.h > 0;
}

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

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

struct Options {
    Rect area;
    std::vector<Rect> avoid;
    double seconds = 2;
    int rate = 10'000;
    unsigned seed = 1;
    std::string className;
    double burstMs = 400;
    bool noTab = false;
};

class Storm {
  public:
    Storm(Display* display, const Options& options)
        : display_(display), options_(options), random_(options.seed) {
        for (const KeySym sym : {XK_Shift_L, XK_Left, XK_Right, XK_Up, XK_Down}) {
            AddKey(sym);
        }
        if (!options.noTab) {
            AddKey(XK_Tab);
        }
        for (KeySym sym = XK_a; sym <= XK_z; ++sym) {
            AddKey(sym);
        }
        for (KeySym sym = XK_0; sym <= XK_9; ++sym) {
            AddKey(sym);
        }
        shift_ = XKeysymToKeycode(display, XK_Shift_L);
    }

    long long sent() const { return sent_; }

    // Sends at the storm's rate until `untilMs`; `onBatch` is called between batches.
    // The time spent storming, in milliseconds.
    double stormingMs() const { return stormingMs_; }

    template <typename OnBatch>
    void Blow(double untilMs, const OnBatch& onBatch) {
        const double start = NowMs();
        const long long before = sent_;
        double lastSync = start;
        for (double now = start; now < untilMs; now = NowMs()) {
            const auto due = static_cast<long long>((now - start) * options_.rate / 1000.0);
            while (sent_ - before < due) {
                Event();
            }
            XFlush(display_);
            if (now - lastSync >= 50) {
                // The server has taken what was sent: the rate is what it saw.
                XSync(display_, False);
                lastSync = now;
            }
            onBatch();
            Pause(0.5);
        }
        XSync(display_, False);
        stormingMs_ += NowMs() - start;
    }

    void Move(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        ++sent_;
    }

    void Key(KeyCode code) {
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        sent_ += 2;
    }
    KeyCode shift() const { return shift_; }

    void Click(int x, int y, unsigned button) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        sent_ += 3;
    }

    // A place in the area where a click may land.
    void ClickPlace(int& x, int& y) {
        for (int tries = 0; tries < 1000; ++tries) {
            RandomPlace(x, y);
            if (std::none_of(options_.avoid.begin(), options_.avoid.end(),
                             [&](const Rect& r) { return r.Holds(x, y); })) {
                return;
            }
        }
        x = -1;
    }

    void RandomPlace(int& x, int& y) {
        const Rect& a = options_.area;
        x = Uniform(a.x, a.x + a.w - 1);
        y = Uniform(a.y, a.y + a.h - 1);
    }

  private:
    void AddKey(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        if (code != 0) {
            keys_.push_back(code);
        }
    }

    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    void Event() {
        const int kind = Uniform(0, 9);
        int x = 0;
        int y = 0;
        if (kind < 5) {
            RandomPlace(x, y);
            Move(x, y);
        } else if (kind < 8) {
            Key(keys_[static_cast<std::size_t>(Uniform(0, static_cast<int>(keys_.size()) - 1))]);
        } else {
            ClickPlace(x, y);
            if (x < 0) {
                RandomPlace(x, y);
                Move(x, y);
            } else {
                Click(x, y, static_cast<unsigned>(Uniform(1, 3)));
            }
        }
    }

    Display* display_;
    const Options& options_;
    std::mt19937 random_;
    std::vector<KeyCode> keys_;
    KeyCode shift_ = 0;
    long long sent_ = 0;
    double stormingMs_ = 0;
};

// The events sent, the whole time taken, and the rate while storming.
void PrintRate(long long sent, double ms, double stormingMs) {
    std::printf("sent=%lld seconds=%.1f rate=%.0f\n", sent, ms / 1000,
                static_cast<double>(sent) * 1000.0 / std::max(stormingMs, 1.0));
}

// Watches the root's children for a window of one class being mapped and unmapped.
class Watch {
  public:
    Watch(Display* display, std::string className)
        : display_(display), className_(std::move(className)) {
        const Window root = DefaultRootWindow(display);
        XSelectInput(display, root, SubstructureNotifyMask);
        // It may be shown already.
        Window parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, root, &root_, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(display, children[i], &a) != 0 &&
                    a.map_state == IsViewable && ClassOf(display, children[i]) == className_) {
                    mapped_ = true;
                }
            }
            XFree(children);
        }
    }
    // Reads what has come; whether the window is mapped now.
    bool Read() {
        while (XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == MapNotify && ClassOf(display_, e.xmap.window) == className_) {
                mapped_ = true;
            } else if (e.type == UnmapNotify && ClassOf(display_, e.xunmap.window) == className_) {
                mapped_ = false;
                unmappedAtMs_ = NowMs();
            }
        }
        return mapped_;
    }
    // Waits until the window's state is `mapped`, up to `ms`; whether it came.
    bool Await(bool mapped, double ms) {
        const double until = NowMs() + ms;
        while (Read() != mapped) {
            const double left = until - NowMs();
            if (left <= 0) {
                return false;
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, std::min(static_cast<int>(left) + 1, 5));
        }
        return true;
    }
    double unmappedAtMs() const { return unmappedAtMs_; }

  private:
    Display* display_;
    std::string className_;
    Window root_ = None;
    bool mapped_ = false;
    double unmappedAtMs_ = 0;
};

int RunStorm(Display* display, const Options& options) {
    Storm storm(display, options);
    const double start = NowMs();
    storm.Blow(start + options.seconds * 1000, [] {});
    PrintRate(storm.sent(), NowMs() - start, storm.stormingMs());
    return 0;
}

int RunBlanking(Display* display, const Options& options) {
    Storm storm(display, options);
    Watch watch(display, options.className);
    const double start = NowMs();
    int cycles = 0;
    int stayed = 0;
    int endedAtFirst = 0;
    std::vector<double> latencies;
    while (NowMs() - start < options.seconds * 1000) {
        if (!watch.Await(true, kGiveUpMs)) {
            std::fprintf(stderr, "x-storm: no %s window was mapped\n", options.className.c_str());
            return 3;
        }
        // The grabs come once the window has the focus.
        Pause(150);
        ++cycles;
        int x = 0;
        int y = 0;
        storm.RandomPlace(x, y);
        storm.Move(x, y);
        XSync(display, False);
        stayed += watch.Await(false, 150) ? 0 : 1;
        if (!watch.Read()) {
            continue;  // the first move ended it: counted as not staying
        }
        const double sentAt = NowMs();
        switch (cycles % 3) {
            case 0:
                storm.Key(storm.shift());
                break;
            case 1: {
                int cx = 0;
                int cy = 0;
                storm.ClickPlace(cx, cy);
                storm.Click(cx < 0 ? x : cx, cy < 0 ? y : cy, 1);
                break;
            }
            default:
                storm.Move(x + (x > options.area.x ? -1 : 1), y);
                break;
        }
        XSync(display, False);
        if (watch.Await(false, 1000)) {
            ++endedAtFirst;
            latencies.push_back(watch.unmappedAtMs() - sentAt);
        }
        storm.Blow(NowMs() + options.burstMs, [] {});
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies.empty() ? -1 : latencies[latencies.size() / 2];
    const double most = latencies.empty() ? -1 : latencies.back();
    std::printf("cycles=%d stayed=%d ended-at-first=%d latency-median=%.1f latency-max=%.1f ",
                cycles, stayed, endedAtFirst, median, most);
    PrintRate(storm.sent(), NowMs() - start, storm.stormingMs());
    return 0;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: x-storm storm [--no-tab] --area X,Y,W,H [--avoid X,Y,W,H]... [--seconds S] "
        "[--rate N] [--seed N]\n"
        "       x-storm blanking --class NAME --area X,Y,W,H [--avoid X,Y,W,H]... "
        "[--seconds S] [--rate N] [--seed N] [--burst-ms MS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string mode = argv[1];
    Options options;
    bool haveArea = false;
    int at = 2;
    for (; at < argc && std::strcmp(argv[at], "--no-tab") == 0; ++at) {
        options.noTab = true;
    }
    for (int i = at; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        Rect r;
        if (name == "--area" && ParseRect(value, r)) {
            options.area = r;
            haveArea = true;
        } else if (name == "--avoid" && ParseRect(value, r)) {
            options.avoid.push_back(r);
        } else if (name == "--seconds") {
            options.seconds = std::atof(value);
        } else if (name == "--rate") {
            options.rate = std::max(1, std::atoi(value));
        } else if (name == "--seed") {
            options.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (name == "--class") {
            options.className = value;
        } else if (name == "--burst-ms") {
            options.burstMs = std::atof(value);
        } else {
            return Usage();
        }
    }
    if ((argc - at) % 2 != 0 || !haveArea || (mode == "blanking" && options.className.empty())) {
        return Usage();
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x-storm: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    int status = 2;
    if (mode == "storm") {
        status = RunStorm(display, options);
    } else if (mode == "blanking") {
        status = RunBlanking(display, options);
    } else {
        status = Usage();
    }
    XCloseDisplay(display);
    return status;
}
