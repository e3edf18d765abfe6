// A small program for the desktop test: it shows windows of each role on the desktop
// backend and prints one line, flushed at once, for every message a test looks for, so that
// a script can check with the X tools what the display and the window manager make of them.
//
//   window-role-probe roles CLASS     an icon of class CLASS at the bottom, a dialog owned by
//                                     it, and a menu that a click on either opens; keys n and
//                                     i open the icon and make it one again; as a
//                                     second instance it finds the first, raises it, exits 0
//   window-role-probe icon CLASS      an icon only: another program of ours beside the first;
//                                     a second instance raises it
//   window-role-probe system CLASS    an icon whose click opens its system menu, the
//                                     platform's own, which prints the command chosen
//   window-role-probe cover           the blank window over every monitor; a key ends it
//   window-role-probe clipboard-set TEXT   offers TEXT (UTF-8) until it is told to end
//   window-role-probe clipboard-get   prints the clipboard's text
//   window-role-probe grab            whether another client holds the keyboard and pointer
//   window-role-probe fullscreen      an SDL window full screen, for the blank window to cover
//   window-role-probe windows         the other programs' windows that the backend finds

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backends/x11/DesktopBackend.h"
#include "platform/controls/MenuPopup.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/system/WindowSystem.h"

// Last: its macros (None, Button1) would change the names of the headers above.
#include <X11/Xlib.h>

using namespace terrix::platform;

namespace {

void Say(const char* format, auto... values) {
    std::printf(format, values...);
    std::printf("\n");
    std::fflush(stdout);
}

constexpr SIZE kIconSize{64, 48};
constexpr SIZE kMenuSize{120, 100};
// A class with a cursor shows the arrow over its windows.
constexpr HCURSOR kArrow{1};

// Whether another client holds the keyboard and the pointer: asked by trying to take them.
int ReportGrabs() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        Say("no display");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int keyboard =
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    Say("keyboard %s pointer %s", keyboard == AlreadyGrabbed ? "held" : "free",
        pointer == AlreadyGrabbed ? "held" : "free");
    return 0;
}

// A plain SDL window over its monitor, red, until it is killed.
int ShowFullScreen() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        Say("no display");
        return 1;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window =
        SDL_CreateWindow("Probe Full Screen", 0, 0, 640, 480, SDL_WINDOW_FULLSCREEN_DESKTOP);
    Say("fullscreen shown");
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface != nullptr) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 0));
            SDL_UpdateWindowSurface(window);
        }
        SDL_Delay(50);
    }
}

class Probe {
  public:
    Probe(DesktopBackend& backend, WindowSystem& system) : backend_(backend), system_(system) {}

    int Roles(const std::string& className);
    int IconOnly(const std::string& className);
    int SystemMenu(const std::string& className);
    int Cover();
    int Clipboard(const char* text);

  private:
    HWND MakeWindow(const std::string& className, const char* title, COLORREF colour, bool cursor,
                    const RECT& rect);
    void ShowIcon(HWND hwnd);
    // As a second instance: finds the first and raises it.
    bool FoundAnother(const std::string& className);
    void OpenMenu(POINT at);
    LRESULT Handle(const char* name, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    int Run();

    DesktopBackend& backend_;
    WindowSystem& system_;
    HWND main_;
    HWND dialog_;
    HWND menu_;
    // The icon's clicks go to the system's own handling, which opens its system menu.
    bool systemMenu_ = false;
    TtfFontSource fonts_;
};

HWND Probe::MakeWindow(const std::string& className, const char* title, COLORREF colour,
                       bool cursor, const RECT& rect) {
    WNDCLASS wc;
    wc.lpszClassName = className;
    wc.hbrBackground = system_.CreateSolidBrush(colour);
    if (cursor) {
        wc.hCursor = kArrow;
    }
    // Every window of the probe shares one handler that names its class.
    wc.lpfnWndProc = [this, className](HWND hwnd, UINT message, WPARAM wParam,
                                       LPARAM lParam) -> LRESULT {
        return Handle(className.c_str(), hwnd, message, wParam, lParam);
    };
    system_.RegisterClass(wc);
    return system_.CreateWindow(className, title, WS_POPUP, rect.left, rect.top, rect.width(),
                                rect.height(), HWND{});
}

void Probe::ShowIcon(HWND hwnd) {
    // Opened, the window lies where an icon of its size would go.
    const POINT place = backend_.IconPlace(kIconSize, {});
    system_.MoveWindow(hwnd, place.x, place.y, kIconSize.cx, kIconSize.cy);
    system_.ShowWindow(hwnd, SW_SHOWMINIMIZED);
    RECT icon;
    system_.GetWindowRect(hwnd, icon);
    Say("icon at %dx%d+%d+%d", icon.width(), icon.height(), icon.left, icon.top);
}

void Probe::OpenMenu(POINT at) {
    if (!menu_) {
        menu_ = MakeWindow("ProbeMenu", "Probe Menu", RGB(0, 0, 255), true,
                           RECT{0, 0, kMenuSize.cx, kMenuSize.cy});
        system_.SetWindowRole(menu_, WindowRole::PopupMenu, main_);
    }
    // Above the pointer: the icon lies at the bottom of the screen.
    system_.MoveWindow(menu_, at.x, at.y - kMenuSize.cy, kMenuSize.cx, kMenuSize.cy);
    system_.ShowWindow(menu_, SW_SHOWNORMAL);
    system_.SetCapture(menu_);
    Say("menu shown");
}

LRESULT Probe::Handle(const char* name, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Say("%s %s %d", name, message == WM_KEYDOWN ? "WM_KEYDOWN" : "WM_SYSKEYDOWN",
                static_cast<int>(wParam));
            if (hwnd == menu_ && wParam == VK_ESCAPE) {
                system_.ReleaseCapture(menu_);
                system_.ShowWindow(menu_, SW_HIDE);
                Say("menu hidden");
            } else if (wParam == VK_ESCAPE && std::strcmp(name, "ProbeCover") == 0) {
                system_.ReleaseCapture(hwnd);
                system_.ShowWindow(hwnd, SW_HIDE);
                system_.PostQuitMessage(0);
            }
            return 0;
        case WM_CHAR:
            Say("%s WM_CHAR %d", name, static_cast<int>(wParam));
            // n opens the icon as a normal window, i makes it an icon again.
            if ((hwnd == dialog_ || hwnd == main_) && (wParam == 'n' || wParam == 'i')) {
                system_.ShowWindow(main_, wParam == 'n' ? SW_SHOWNORMAL : SW_SHOWMINIMIZED);
                Say("main %s", wParam == 'n' ? "normal" : "icon");
            }
            return 0;
        case WM_SYSCOMMAND:
            Say("%s WM_SYSCOMMAND %d", name, static_cast<int>(wParam));
            return system_.DefWindowProc(hwnd, message, wParam, lParam);
        case WM_LBUTTONDOWN: {
            if (systemMenu_) {
                return system_.DefWindowProc(hwnd, message, wParam, lParam);
            }
            const int x = static_cast<std::int16_t>(lParam & 0xFFFF);
            const int y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
            Say("%s WM_LBUTTONDOWN %d %d", name, x, y);
            RECT r;
            system_.GetWindowRect(hwnd, r);
            if (hwnd == main_ || hwnd == dialog_) {
                OpenMenu(POINT{r.left + x, r.top + y});
            } else if (hwnd == menu_ && (x < 0 || y < 0 || x >= r.width() || y >= r.height())) {
                system_.ReleaseCapture(menu_);
                system_.ShowWindow(menu_, SW_HIDE);
                Say("menu hidden");
            }
            return 0;
        }
        case WM_CLOSE:
            Say("%s WM_CLOSE", name);
            if (hwnd == system_.GetMainWindow()) {
                system_.PostQuitMessage(0);
            } else {
                system_.DestroyWindow(hwnd);
            }
            return 0;
        default:
            return system_.DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int Probe::Run() {
    MSG msg;
    while (system_.GetMessage(msg, HWND{}, 0, 0)) {
        system_.TranslateMessage(msg);
        system_.DispatchMessage(msg);
    }
    Say("bye");
    return static_cast<int>(msg.wParam);
}

bool Probe::FoundAnother(const std::string& className) {
    if (!system_.AnotherInstanceRuns(className)) {
        Say("another instance: none");
        return false;
    }
    const HWND other = system_.FindWindow(className);
    const bool raised = other && system_.BringWindowToTop(other);
    Say("another instance: found=%d raised=%d", other ? 1 : 0, raised ? 1 : 0);
    return true;
}

int Probe::Roles(const std::string& className) {
    if (FoundAnother(className)) {
        return 0;
    }
    Say("dpi %d", backend_.Dpi());
    main_ = MakeWindow(className, "Probe Icon", RGB(0, 128, 0), true,
                       RECT{0, 0, kIconSize.cx, kIconSize.cy});
    system_.SetMainWindow(main_);
    ShowIcon(main_);
    dialog_ = MakeWindow("ProbeDialog", "Probe Dialog", RGB(192, 192, 192), true,
                         RECT{400, 200, 720, 400});
    system_.SetWindowRole(dialog_, WindowRole::Dialog, main_);
    system_.ShowWindow(dialog_, SW_SHOWNORMAL);
    Say("ready");
    return Run();
}

int Probe::IconOnly(const std::string& className) {
    if (FoundAnother(className)) {
        return 0;
    }
    main_ = MakeWindow(className, "Probe Other Icon", RGB(128, 0, 128), true,
                       RECT{0, 0, kIconSize.cx, kIconSize.cy});
    system_.SetMainWindow(main_);
    ShowIcon(main_);
    Say("ready");
    return Run();
}

int Probe::SystemMenu(const std::string& className) {
    systemMenu_ = true;
    system_.SetFontSource(&fonts_);
    InstallMenuPopup(system_);
    main_ = MakeWindow(className, "Probe System", RGB(0, 128, 128), true,
                       RECT{0, 0, kIconSize.cx, kIconSize.cy});
    system_.SetMainWindow(main_);
    ShowIcon(main_);
    Say("ready");
    return Run();
}

int Probe::Cover() {
    // No cursor of its own: the pointer keeps the look it had.
    main_ = MakeWindow("ProbeCover", "Probe Cover", RGB(0, 0, 0), false, RECT{0, 0, 1, 1});
    system_.SetMainWindow(main_);
    system_.ShowWindow(main_, SW_SHOWMAXIMIZED);
    system_.SetCapture(main_);
    const RECT screen = backend_.ScreenRect();
    Say("cover shown %dx%d", screen.width(), screen.height());
    return Run();
}

int Probe::Clipboard(const char* text) {
    main_ = MakeWindow("ProbeClipboard", "Probe Clipboard", RGB(0, 0, 0), true, RECT{0, 0, 10, 10});
    system_.SetMainWindow(main_);
    if (text == nullptr) {
        Say("clipboard [%s]", backend_.ClipboardText().c_str());
        return 0;
    }
    backend_.SetClipboardText(text);
    Say("clipboard set");
    // The text stays on offer while the program runs.
    return Run();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "grab") {
        return ReportGrabs();
    }
    if (mode == "fullscreen") {
        return ShowFullScreen();
    }
    std::string error;
    auto backend = DesktopBackend::Open(error);
    if (!backend) {
        std::fprintf(stderr, "window-role-probe: %s\n", error.c_str());
        return 1;
    }
    WindowSystem system(*backend);
    Probe probe(*backend, system);
    if (mode == "roles" && argc > 2) {
        return probe.Roles(argv[2]);
    }
    if (mode == "icon" && argc > 2) {
        return probe.IconOnly(argv[2]);
    }
    if (mode == "system" && argc > 2) {
        return probe.SystemMenu(argv[2]);
    }
    if (mode == "cover") {
        return probe.Cover();
    }
    if (mode == "clipboard-set" && argc > 2) {
        return probe.Clipboard(argv[2]);
    }
    if (mode == "clipboard-get") {
        return probe.Clipboard(nullptr);
    }
    if (mode == "windows") {
        for (const ForeignWindow& w : backend->ForeignWindows()) {
            Say("window 0x%llx class=%s title=%s", static_cast<unsigned long long>(w.id),
                w.className.c_str(), w.title.c_str());
        }
        return 0;
    }
    std::fprintf(stderr,
                 "usage: window-role-probe roles|icon CLASS | cover | clipboard-set TEXT |"
                 " clipboard-get | grab | fullscreen | windows\n");
    return 2;
}
