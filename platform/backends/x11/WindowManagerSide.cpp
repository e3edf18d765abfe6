#include "platform/backends/x11/WindowManagerSide.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/backends/x11/DisplayLoss.h"
#include "platform/backends/x11/IconRow.h"
#include "platform/backends/x11/XWindowProperties.h"

namespace terrix::platform {

struct WindowManagerSide::Connection {
    Display* display = nullptr;
    // An unmapped window that holds this program's icon claims: it goes with the connection.
    Window claimHolder = None;
    Atom workAreaAtom = None;
    Atom currentDesktopAtom = None;
    // The work areas last found, and whether the window manager changed its own since.
    std::vector<RECT> areas;
    bool workAreaNews = false;

    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

namespace {

constexpr int kDefaultDpi = 96;
// Densities outside these are a typing error in someone's resources, not a screen.
constexpr double kLeastDpi = 24;
constexpr double kMostDpi = 960;

bool IsOurs(const std::vector<std::uint64_t>& ours, std::uint64_t window) {
    return std::find(ours.begin(), ours.end(), window) != ours.end();
}

bool IsShown(Display* display, Window window) {
    XWindowAttributes a{};
    return XGetWindowAttributes(display, window, &a) != 0 && a.map_state == IsViewable &&
           a.c_class == InputOutput;
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 &&
        children != nullptr) {
        result.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return result;
}

// The programs' top-level windows that are shown: the window manager's list when it keeps
// one; else the root's children and, for a frame of a manager that keeps no list, the
// windows inside it.
std::vector<Window> ClientsOf(Display* display) {
    const Window root = DefaultRootWindow(display);
    if (WindowManagerRuns(display)) {
        const std::vector<std::uint64_t> list = WindowsProperty(display, root, "_NET_CLIENT_LIST");
        if (!list.empty()) {
            return {list.begin(), list.end()};
        }
    }
    std::vector<Window> clients;
    for (Window top : ChildrenOf(display, root)) {
        if (!IsShown(display, top)) {
            continue;
        }
        if (!ClassOf(display, top).empty()) {
            clients.push_back(top);
            continue;
        }
        for (Window inner : ChildrenOf(display, top)) {
            if (!ClassOf(display, inner).empty()) {
                clients.push_back(inner);
            }
        }
    }
    return clients;
}

}  // namespace

std::unique_ptr<WindowManagerSide> WindowManagerSide::Open(const std::string& displayName,
                                                           DisplayLoss& loss) {
    auto connection = std::make_unique<Connection>();
    connection->display = loss.OpenWatched(displayName);
    if (connection->display == nullptr) {
        return nullptr;
    }
    // The window manager names a new work area on the root when a panel comes, goes or
    // changes, and when the desktop changes; without one, a panel that comes or goes is a
    // window of the root's shown or hidden.
    Display* display = connection->display;
    connection->workAreaAtom = XInternAtom(display, "_NET_WORKAREA", False);
    connection->currentDesktopAtom = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask | SubstructureNotifyMask);
    XFlush(display);
    return std::unique_ptr<WindowManagerSide>(new WindowManagerSide(std::move(connection)));
}

WindowManagerSide::WindowManagerSide(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

WindowManagerSide::~WindowManagerSide() = default;

_XDisplay* WindowManagerSide::XDisplay() const {
    return connection_->display;
}

RECT WindowManagerSide::RootRect() {
    Display* display = connection_->display;
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // Asked each time: the monitors can change while we run.
    if (XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                     &depth) == 0) {
        return RECT{0, 0, DisplayWidth(display, DefaultScreen(display)),
                    DisplayHeight(display, DefaultScreen(display))};
    }
    return RECT{0, 0, static_cast<int>(width), static_cast<int>(height)};
}

std::vector<RECT> WindowManagerSide::Heads() {
    Display* display = connection_->display;
    std::vector<RECT> heads;
    int count = 0;
    XineramaScreenInfo* screens =
        XineramaIsActive(display) ? XineramaQueryScreens(display, &count) : nullptr;
    for (int i = 0; i < count; ++i) {
        const XineramaScreenInfo& s = screens[i];
        heads.push_back(RECT{s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height});
    }
    if (screens != nullptr) {
        XFree(screens);
    }
    if (heads.empty()) {
        heads.push_back(RootRect());
    }
    return heads;
}

std::vector<RECT> WindowManagerSide::IconAreas() {
    Display* display = connection_->display;
    const Window root = DefaultRootWindow(display);
    std::vector<Strut> struts;
    {
        XErrorTrap trap(display);
        for (Window w : ClientsOf(display)) {
            std::vector<unsigned long> numbers = CardinalsOf(display, w, "_NET_WM_STRUT_PARTIAL");
            if (numbers.empty()) {
                numbers = CardinalsOf(display, w, "_NET_WM_STRUT");
            }
            if (const auto strut = StrutOf({numbers.begin(), numbers.end()})) {
                struts.push_back(*strut);
            }
        }
    }
    // Four numbers for each desktop: the current one's.
    std::optional<RECT> workArea;
    const std::vector<unsigned long> areas = CardinalsOf(display, root, "_NET_WORKAREA");
    const std::size_t desktop = CardinalOf(display, root, "_NET_CURRENT_DESKTOP").value_or(0);
    if (desktop < areas.size() / 4) {
        const auto item = [&](std::size_t k) {
            return static_cast<int>(static_cast<std::int32_t>(areas[desktop * 4 + k]));
        };
        workArea = RECT{item(0), item(1), item(0) + item(2), item(1) + item(3)};
    }
    connection_->areas = WorkAreas(Heads(), RootRect(), struts, workArea);
    return connection_->areas;
}

int WindowManagerSide::Descriptor() const {
    return ConnectionNumber(connection_->display);
}

bool WindowManagerSide::HasNews() {
    // Read, so that what is not news does not wake the wait again.
    return TakeEvents(QueuedAfterReading);
}

bool WindowManagerSide::TakeEvents(int mode) {
    Connection& c = *connection_;
    while (XEventsQueued(c.display, mode) > 0) {
        XEvent e;
        XNextEvent(c.display, &e);
        if ((e.type == PropertyNotify &&
             (e.xproperty.atom == c.workAreaAtom || e.xproperty.atom == c.currentDesktopAtom)) ||
            e.type == MapNotify || e.type == UnmapNotify) {
            c.workAreaNews = true;
        }
    }
    return c.workAreaNews;
}

bool WindowManagerSide::TakeWorkAreaChange(std::vector<RECT>& before, std::vector<RECT>& now) {
    // Asked at every pump: what the wait has read, and the replies brought, is enough.
    if (!TakeEvents(QueuedAlready)) {
        return false;
    }
    connection_->workAreaNews = false;
    before = connection_->areas;
    now = IconAreas();
    return !before.empty() && before != now;
}

bool WindowManagerSide::HasWindowManager() {
    return WindowManagerRuns(connection_->display);
}

std::vector<ForeignWindow> WindowManagerSide::ClientWindows(
    const std::vector<std::uint64_t>& ours) {
    Display* display = connection_->display;
    XErrorTrap trap(display);
    std::vector<ForeignWindow> windows;
    for (Window w : ClientsOf(display)) {
        if (IsOurs(ours, w)) {
            continue;
        }
        ForeignWindow f;
        f.id = w;
        f.className = ClassOf(display, w);
        f.title = TitleOf(display, w);
        if (!f.className.empty() || !f.title.empty()) {
            windows.push_back(std::move(f));
        }
    }
    return windows;
}

bool WindowManagerSide::Activate(std::uint64_t window) {
    Display* display = connection_->display;
    XErrorTrap trap(display);
    XWindowAttributes a{};
    if (XGetWindowAttributes(display, window, &a) == 0) {
        return false;
    }
    if (WindowManagerRuns(display)) {
        // An icon lies below the other windows: it comes up until it loses the focus again.
        if (HasProperty(display, window, kIconProperty)) {
            ChangeShownState(display, window, false, "_NET_WM_STATE_BELOW");
        }
        AskToActivate(display, window);
    } else {
        XMapRaised(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XFlush(display);
    return true;
}

std::vector<RECT> WindowManagerSide::IconRects(const std::vector<std::uint64_t>& ours) {
    Display* display = connection_->display;
    XErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    // The icons are managed windows inside frames, or the root's own children without a
    // window manager: look at both levels, and at the manager's list.
    std::vector<Window> candidates;
    for (Window top : ChildrenOf(display, root)) {
        candidates.push_back(top);
        for (Window inner : ChildrenOf(display, top)) {
            candidates.push_back(inner);
        }
    }
    for (std::uint64_t w : WindowsProperty(display, root, "_NET_CLIENT_LIST")) {
        candidates.push_back(w);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<RECT> rects;
    for (Window w : candidates) {
        if (IsOurs(ours, w) || !HasProperty(display, w, kIconProperty)) {
            continue;
        }
        XWindowAttributes a{};
        int x = 0;
        int y = 0;
        Window child = None;
        if (XGetWindowAttributes(display, w, &a) == 0 || a.map_state != IsViewable ||
            XTranslateCoordinates(display, w, root, 0, 0, &x, &y, &child) == 0) {
            continue;
        }
        rects.push_back(RECT{x, y, x + a.width, y + a.height});
    }
    return rects;
}

POINT WindowManagerSide::ClaimIconPlace(const std::vector<RECT>& heads, SIZE size,
                                        std::vector<RECT> taken,
                                        const std::vector<std::uint64_t>& ours, std::int64_t now) {
    Display* display = connection_->display;
    const Window root = DefaultRootWindow(display);
    // Only properties are read and written meanwhile: nothing waits for another client.
    XGrabServer(display);
    for (const RECT& r : IconRects(ours)) {
        taken.push_back(r);
    }
    std::vector<IconClaim> claims;
    {
        XErrorTrap trap(display);
        const std::vector<unsigned long> items = CardinalsOf(display, root, kIconClaimsProperty);
        claims = FreshIconClaims(DecodeIconClaims({items.begin(), items.end()}), now);
    }
    if (connection_->claimHolder == None) {
        XSetWindowAttributes attributes{};
        connection_->claimHolder = XCreateWindow(display, root, -1, -1, 1, 1, 0, 0, InputOnly,
                                                 CopyFromParent, 0, &attributes);
    }
    // A program that ended holds no claim; this one's own icons are among `taken` already.
    std::erase_if(claims, [&](const IconClaim& c) {
        XErrorTrap trap(display);
        XWindowAttributes a{};
        return c.holder == connection_->claimHolder ||
               XGetWindowAttributes(display, c.holder, &a) == 0;
    });
    for (const IconClaim& c : claims) {
        taken.push_back(c.place);
    }
    const POINT place = FirstFreeIconPlace(heads, size, taken);
    claims.push_back(IconClaim{now, static_cast<std::uint32_t>(connection_->claimHolder),
                               RECT{place.x, place.y, place.x + size.cx, place.y + size.cy}});
    SetCardinalsProperty(display, root, kIconClaimsProperty, EncodeIconClaims(claims));
    XUngrabServer(display);
    XFlush(display);
    return place;
}

int WindowManagerSide::Dpi() {
    Display* display = connection_->display;
    // Read from the root each time, not from the copy Xlib took at connecting: the desktop
    // may have set it since.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    int dpi = kDefaultDpi;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "RESOURCE_MANAGER", False), 0, 1 << 20, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8) {
        dpi = DpiOf(std::string_view(reinterpret_cast<const char*>(data), count));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return dpi;
}

void WindowManagerSide::Beep() {
    XBell(connection_->display, 0);
    XFlush(connection_->display);
}

int WindowManagerSide::DpiOf(std::string_view resources) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
            s.remove_prefix(1);
        }
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
            s.remove_suffix(1);
        }
        return s;
    };
    int dpi = kDefaultDpi;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "Xft.dpi") {
            continue;
        }
        const std::string_view value = trim(line.substr(colon + 1));
        double number = 0;
        const auto [rest, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        // The last one counts, as when the resources are read.
        if (error == std::errc{} && rest == value.data() + value.size() && number >= kLeastDpi &&
            number <= kMostDpi) {
            dpi = static_cast<int>(std::lround(number));
        } else {
            dpi = kDefaultDpi;
        }
    }
    return dpi;
}

}  // namespace terrix::platform
