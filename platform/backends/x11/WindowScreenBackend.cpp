#include "platform/backends/x11/WindowScreenBackend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backends/x11/PixelLayout.h"
#include "platform/backends/x11/SystemClock.h"
#include "platform/base/Rect.h"

namespace terrix::platform {
namespace {

// Requests on a window that another program destroyed meanwhile fail; its DestroyNotify says
// so in order, and ends the program. Any other error is a fault worth a line, not an exit.
int ReportErrors(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        return 0;
    }
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "terrix: X error: %s (request %d)\n", text, error->request_code);
    return 0;
}

std::string Hex(std::uint64_t id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
    return text;
}

// The most bytes of pixels in one XPutImage, whatever the server would take: a few rows of the
// widest screen, so that the rows converted for a window of another visual stay few too.
constexpr std::size_t kLargestPutBytes = std::size_t{1} << 22;
// A PutImage request's own fields, before its pixels.
constexpr std::size_t kPutImageHeaderBytes = 24;

// The most bytes of pixels that one request may carry to this server: its largest request
// (with BIG-REQUESTS where it has them), less the request's own fields, up to kLargestPutBytes.
std::size_t PutBytesFor(Display* display) {
    const long extended = XExtendedMaxRequestSize(display);
    const long units = extended > 0 ? extended : XMaxRequestSize(display);
    const std::size_t request = static_cast<std::size_t>(std::max(units, 0L)) * 4;
    return request > kPutImageHeaderBytes
               ? std::min(request - kPutImageHeaderBytes, kLargestPutBytes)
               : kLargestPutBytes;
}

// The display's refresh rate in Hz from RandR, 0 when it tells none (as Xvfb does).
int RefreshRateOf(Display* display, ::Window root) {
    int event = 0;
    int error = 0;
    if (XRRQueryExtension(display, &event, &error) == 0) {
        return 0;
    }
    XRRScreenConfiguration* config = XRRGetScreenInfo(display, root);
    if (config == nullptr) {
        return 0;
    }
    const short rate = XRRConfigCurrentRate(config);
    XRRFreeScreenConfigInfo(config);
    return std::max<int>(rate, 0);
}

}  // namespace

struct WindowScreenBackend::Connection {
    Display* display = nullptr;
    ::Window window = 0;
    bool own = false;
    Atom deleteWindow = None;
    GC gc = nullptr;
    // The image that carries rows to the window, in its visual; its data is set per put.
    XImage image{};
    std::optional<PixelConverter> converter;
    std::vector<std::uint8_t> converted;      // rows in the window's layout, when it is not ours
    std::size_t putBytes = kLargestPutBytes;  // the most pixel bytes in one request
    bool titled = false;

    ~Connection() {
        if (display == nullptr) {
            return;
        }
        if (gc != nullptr) {
            XFreeGC(display, gc);
        }
        if (own) {
            XDestroyWindow(display, window);
        }
        XCloseDisplay(display);
    }
};

std::unique_ptr<WindowScreenBackend> WindowScreenBackend::Open(const ScreenWindow& target,
                                                               std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        error = "no display: DISPLAY is not set";
        return nullptr;
    }
    // Whatever the parent left blocked or ignored, the signals that stop a hack end it.
    sigset_t stopping;
    sigemptyset(&stopping);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&stopping, signal);
        std::signal(signal, SIG_DFL);
    }
    sigprocmask(SIG_UNBLOCK, &stopping, nullptr);
    auto backend = std::unique_ptr<WindowScreenBackend>(new WindowScreenBackend(name));
    auto x = std::make_unique<Connection>();
    x->display = backend->loss_->OpenWatched(name);
    if (x->display == nullptr) {
        error = std::string("no display: cannot connect to the X display \"") + name + "\"";
        return nullptr;
    }
    Display* display = x->display;
    XSetErrorHandler(ReportErrors);
    const long events = StructureNotifyMask | ExposureMask;
    switch (target.kind) {
        case ScreenWindow::Kind::Given:
            x->window = static_cast<::Window>(target.id);
            break;
        case ScreenWindow::Kind::Root:
            x->window = DefaultRootWindow(display);
            break;
        case ScreenWindow::Kind::Own: {
            const int screen = DefaultScreen(display);
            const int width = std::clamp(target.width, 1, DisplayWidth(display, screen));
            const int height = std::clamp(target.height, 1, DisplayHeight(display, screen));
            x->window =
                XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                    BlackPixel(display, screen), BlackPixel(display, screen));
            x->own = true;
            x->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
            XSetWMProtocols(display, x->window, &x->deleteWindow, 1);
            break;
        }
    }
    // Selected first and looked at after: a window that goes in between is not missed.
    XSelectInput(display, x->window, events);
    XSync(display, False);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, x->window, &attributes) == 0) {
        error = "there is no window " + Hex(target.id) + " on the display \"" + name + "\"";
        x->own = false;
        return nullptr;
    }
    const Visual* visual = attributes.visual;
    if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor)) {
        error = "the window " + Hex(x->window) + " has no true-colour visual to draw in";
        return nullptr;
    }
    // A one-pixel image tells how Xlib lays out images of the window's depth on this server.
    XImage* probe =
        XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                     0, nullptr, 1, 1, 32, 0);
    if (probe == nullptr) {
        error = "no image can be made for the window's visual";
        return nullptr;
    }
    PixelLayout layout;
    layout.redMask = static_cast<std::uint32_t>(visual->red_mask);
    layout.greenMask = static_cast<std::uint32_t>(visual->green_mask);
    layout.blueMask = static_cast<std::uint32_t>(visual->blue_mask);
    layout.bitsPerPixel = probe->bits_per_pixel;
    layout.mostSignificantFirst = probe->byte_order == MSBFirst;
    x->image = *probe;
    x->image.data = nullptr;
    XDestroyImage(probe);
    x->converter = PixelConverter::For(layout);
    if (!x->converter) {
        error = "the window's visual (depth " + std::to_string(attributes.depth) + ", " +
                std::to_string(layout.bitsPerPixel) + " bits a pixel) cannot be drawn in";
        return nullptr;
    }
    // Black, for what lies beyond the screen (0 is black in a true-colour visual).
    XGCValues values{};
    values.foreground = 0;
    x->gc = XCreateGC(display, x->window, GCForeground, &values);
    x->putBytes = PutBytesFor(display);
    backend->refreshRate_ = RefreshRateOf(display, attributes.root);
    backend->x_ = std::move(x);
    backend->TakeWindowSize(attributes.width, attributes.height);
    return backend;
}

WindowScreenBackend::WindowScreenBackend(std::string displayName)
    : displayName_(std::move(displayName)), loss_(std::make_unique<DisplayLoss>()) {}

WindowScreenBackend::~WindowScreenBackend() {
    Teardown();
}

std::uint64_t WindowScreenBackend::windowId() const {
    return x_ ? x_->window : 0;
}

std::int64_t WindowScreenBackend::NowMicros() {
    return MonotonicMicros();
}

TimeOfDay WindowScreenBackend::LocalTime() {
    return LocalTimeOfDay();
}

bool WindowScreenBackend::HasNews() const {
    return !requests_.empty() || (gone_ && !goneTold_);
}

void WindowScreenBackend::ReadEvents() {
    if (!x_ || gone_) {
        return;
    }
    Display* display = x_->display;
    while (!loss_->lost() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.xany.window != x_->window) {
            continue;
        }
        switch (event.type) {
            case Expose:
                PutRows(event.xexpose.y, event.xexpose.y + event.xexpose.height);
                FillBeyondScreen(event.xexpose.x, event.xexpose.y, event.xexpose.width,
                                 event.xexpose.height);
                break;
            case ConfigureNotify:
                if (event.xconfigure.width != windowWidth_ ||
                    event.xconfigure.height != windowHeight_) {
                    const int width = width_;
                    const int height = height_;
                    TakeWindowSize(event.xconfigure.width, event.xconfigure.height);
                    if ((width_ != width || height_ != height) && !resizeQueued_) {
                        resizeQueued_ = true;
                        requests_.push_back(SystemRequest{RequestKind::ScreenResized, HWND{}});
                    }
                }
                break;
            case DestroyNotify:
                gone_ = true;
                x_->own = false;
                break;
            case ClientMessage:
                if (x_->own && static_cast<Atom>(event.xclient.data.l[0]) == x_->deleteWindow &&
                    shown_) {
                    requests_.push_back(SystemRequest{RequestKind::Close, shown_});
                }
                break;
            default:
                break;
        }
    }
    if (loss_->lost()) {
        if (!gone_) {
            std::fprintf(stderr, "terrix: the connection to the display \"%s\" is lost\n",
                         displayName_.c_str());
        }
        gone_ = true;
    }
}

void WindowScreenBackend::TakeWindowSize(int width, int height) {
    const bool larger = width > kLargestSide || height > kLargestSide;
    if (larger && windowWidth_ <= kLargestSide && windowHeight_ <= kLargestSide) {
        std::fprintf(stderr,
                     "terrix: the window %s is %dx%d, larger than the largest screen drawn: the "
                     "pattern fills its top-left %dx%d, the rest is black\n",
                     Hex(windowId()).c_str(), width, height, std::min(width, kLargestSide),
                     std::min(height, kLargestSide));
    }
    windowWidth_ = width;
    windowHeight_ = height;
    width_ = std::min(width, kLargestSide);
    height_ = std::min(height, kLargestSide);
}

void WindowScreenBackend::FillBeyondScreen(int x, int y, int width, int height) {
    if (!x_ || gone_ || loss_->lost()) {
        return;
    }
    // Right of the screen, then below it; the sizes of an X window fit the request's fields.
    const RECT area{x, y, x + width, y + height};
    const RECT beyond[2] = {RECT{width_, 0, windowWidth_, height_},
                            RECT{0, height_, windowWidth_, windowHeight_}};
    for (const RECT& part : beyond) {
        const RECT fill = Intersect(area, part);
        if (!fill.empty()) {
            XFillRectangle(x_->display, x_->window, x_->gc, fill.left, fill.top,
                           static_cast<unsigned>(fill.width()),
                           static_cast<unsigned>(fill.height()));
        }
    }
}

void WindowScreenBackend::Wait(std::int64_t untilMicros) {
    // One sleep on the X connection until the deadline: only the server's news (an
    // exposure, a new size, the window's end) wakes it.
    for (;;) {
        ReadEvents();
        if (HasNews()) {
            return;
        }
        const std::int64_t now = NowMicros();
        if (untilMicros >= 0 && now >= untilMicros) {
            return;
        }
        pollfd fd{-1, POLLIN, 0};
        if (x_ && !gone_) {
            XFlush(x_->display);
            fd.fd = ConnectionNumber(x_->display);
        }
        // Without a connection only the deadline is left (poll ignores a negative fd).
        const int ready = poll(&fd, 1, PollTimeoutMs(now, untilMicros));
        if (ready < 0 || (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return;  // interrupted, or news of a lost connection for the next read
        }
    }
}

bool WindowScreenBackend::PollInput(InputEvent&) {
    // Input is the framework's: it ends the hack itself.
    return false;
}

bool WindowScreenBackend::PollRequest(SystemRequest& request) {
    ReadEvents();
    if (gone_ && !goneTold_) {
        // Nothing is left to draw on: the program ends as it does at the session's end.
        goneTold_ = true;
        request = SystemRequest{RequestKind::DisplayLost, HWND{}};
        return true;
    }
    if (requests_.empty()) {
        return false;
    }
    request = requests_.front();
    requests_.pop_front();
    if (request.kind == RequestKind::ScreenResized) {
        resizeQueued_ = false;
    }
    return true;
}

void WindowScreenBackend::ShowTopLevel(const TopLevelView& view, Framebuffer& pixels) {
    shown_ = view.hwnd;
    pixels_ = &pixels;
    if (!x_ || gone_ || !x_->own || x_->titled) {
        return;
    }
    // Our own window takes the title and class of what it shows, and then shows.
    Display* display = x_->display;
    XStoreName(display, x_->window, view.title);
    const std::string resourceName = view.title;
    const std::string className = view.className;
    XClassHint hint{};
    hint.res_name = const_cast<char*>(resourceName.c_str());
    hint.res_class = const_cast<char*>(className.c_str());
    XSetClassHint(display, x_->window, &hint);
    XMapWindow(display, x_->window);
    XFlush(display);
    x_->titled = true;
}

void WindowScreenBackend::HideTopLevel(HWND hwnd) {
    if (hwnd == shown_) {
        shown_ = HWND{};
        pixels_ = nullptr;
    }
}

void WindowScreenBackend::DestroyTopLevel(HWND hwnd) {
    HideTopLevel(hwnd);
}

void WindowScreenBackend::Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) {
    if (hwnd != shown_ || &pixels != pixels_) {
        return;
    }
    PutRows(changed.top, changed.bottom);
    if (x_ && !gone_) {
        XFlush(x_->display);
    }
}

void WindowScreenBackend::PutRows(int top, int bottom) {
    if (!x_ || gone_ || pixels_ == nullptr || loss_->lost()) {
        return;
    }
    // Between a resize and the window system's answer to it, the pixels and the window may
    // differ in size: what both have is sent.
    const int width = std::min(pixels_->width(), width_);
    top = std::max(top, 0);
    bottom = std::min({bottom, pixels_->height(), height_});
    if (width <= 0 || top >= bottom) {
        return;
    }
    XImage& image = x_->image;
    image.width = pixels_->width();
    image.xoffset = 0;
    const PixelConverter& converter = *x_->converter;
    const bool same = converter.SameAsFramebuffer();
    const std::size_t line = same ? static_cast<std::size_t>(pixels_->width()) * 4
                                  : converter.LineBytes(pixels_->width());
    // As many rows a request as the server takes whole, and at least one.
    const int rowsAPut = static_cast<int>(
        std::clamp<std::size_t>(x_->putBytes / line, 1, static_cast<std::size_t>(kLargestSide)));
    for (int from = top; from < bottom; from += rowsAPut) {
        const int rows = std::min(rowsAPut, bottom - from);
        image.height = rows;
        image.bytes_per_line = static_cast<int>(line);
        if (same) {
            image.data = reinterpret_cast<char*>(const_cast<Pixel*>(pixels_->row(from)));
        } else {
            const std::size_t needed = line * static_cast<std::size_t>(rows);
            if (x_->converted.size() < needed) {
                x_->converted.resize(needed);
            }
            for (int y = 0; y < rows; ++y) {
                converter.ConvertRow(pixels_->row(from + y), width,
                                     x_->converted.data() + line * static_cast<std::size_t>(y));
            }
            image.data = reinterpret_cast<char*>(x_->converted.data());
        }
        if (XInitImage(&image) != 0) {
            XPutImage(x_->display, x_->window, x_->gc, &image, 0, 0, 0, from,
                      static_cast<unsigned>(width), static_cast<unsigned>(rows));
        }
    }
    image.data = nullptr;
}

std::optional<int> WindowScreenBackend::AnswerMessageBox(const MessageBoxRequest& request) {
    // Nobody could answer a box inside the framework's window.
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return IDOK;
}

void WindowScreenBackend::Teardown() {
    if (x_ && loss_->lost()) {
        // Xlib would wait for ever on the dead connection: the process's end takes it away.
        x_->display = nullptr;
    }
    x_.reset();
    shown_ = HWND{};
    pixels_ = nullptr;
}

}  // namespace terrix::platform
