// Checks on a real X display that input sent with xdotool to the root window, outside every
// window of this program, moves GETLASTEVENTTIME within 100 ms; and that a click into a window
// of its own reaches the hook chain once and the window once.
//
// With `watch` it is an idle watcher instead, for counting how often such a program wakes: a
// small window shown, the hook installed and a timer of 500 ms, until it is terminated. It
// prints "watching" once it is set up, and "input seen" at the first tick after input.
//
//   idlehook_desktop_probe record|xinput2|screensaver [watch]

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idlehook/IdleHook.h"
#include "platform/backends/x11/DesktopBackend.h"
#include "platform/system/WindowSystem.h"
#include "platform/testing/ChildProcess.h"

using namespace terrix::platform;

namespace {

constexpr DWORD kWithinMs = 100;
constexpr DWORD kGiveUpMs = 3000;

struct Action {
    const char* what;
    std::vector<const char*> arguments;
    bool absoluteMotion;  // XInput2 raw events do not see these
};

bool RunXdotool(const std::vector<const char*>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return terrix::platform::testing::RunToEnd(command);
}

// Runs the message loop, with its hook chain, for a while or until the time moves. Its only
// timer is the one that gives up, so the loop wakes for the input itself or not at all.
DWORD PumpUntilMoved(WindowSystem& system, DWORD before, DWORD forMs) {
    const DWORD start = system.GetTickCount();
    system.SetTimer(HWND{}, 1, forMs);
    MSG msg;
    while (GETLASTEVENTTIME() == before && system.GetTickCount() - start < forMs) {
        system.GetMessage(msg, HWND{}, 0, 0);
        system.DispatchMessage(msg);
    }
    system.KillTimer(HWND{}, 1);
    return GETLASTEVENTTIME();
}

void Pump(WindowSystem& system, DWORD forMs, const int* stopWhenSet = nullptr) {
    const DWORD start = system.GetTickCount();
    system.SetTimer(HWND{}, 1, 20);
    MSG msg;
    while (system.GetTickCount() - start < forMs && (stopWhenSet == nullptr || *stopWhenSet == 0)) {
        system.GetMessage(msg, HWND{}, 0, 0);
        system.DispatchMessage(msg);
    }
    system.KillTimer(HWND{}, 1);
}

// Right-button presses as the hook chain and the window see them.
struct Presses {
    WindowSystem* system = nullptr;
    HHOOK next;
    int inChain = 0;
    int inWindow = 0;
};
Presses* gPresses = nullptr;

LRESULT CountingHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && reinterpret_cast<const EVENTMSG*>(lParam)->message == WM_RBUTTONDOWN) {
        ++gPresses->inChain;
    }
    return gPresses->system->DefHookProc(code, wParam, lParam, &gPresses->next);
}

bool ClickIntoOwnWindow(WindowSystem& system) {
    Presses presses;
    presses.system = &system;
    gPresses = &presses;
    WNDCLASS wc;
    wc.lpszClassName = "Probe";
    wc.lpfnWndProc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        presses.inWindow += message == WM_RBUTTONDOWN ? 1 : 0;
        return system.DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.hbrBackground = HBRUSH{system.GetStockObject(WHITE_BRUSH)};
    system.RegisterClass(wc);
    const HWND window = system.CreateWindow("Probe", "probe", WS_POPUP, 0, 0, 400, 300, HWND{});
    system.ShowWindow(window, SW_SHOWNORMAL);
    presses.next = system.SetWindowsHook(WH_JOURNALRECORD, CountingHook);
    RunXdotool({"mousemove", "200", "150"});
    Pump(system, 1000);
    presses.inChain = 0;
    presses.inWindow = 0;
    const bool sent = RunXdotool({"click", "3"});
    Pump(system, kGiveUpMs, &presses.inWindow);
    Pump(system, 300);  // a second record would be here by now
    system.UnhookWindowsHook(WH_JOURNALRECORD, CountingHook);
    system.DestroyWindow(window);
    gPresses = nullptr;
    std::printf("  click into our window: %d in the hook chain, %d to the window: %s\n",
                presses.inChain, presses.inWindow,
                sent && presses.inChain == 1 && presses.inWindow == 1 ? "ok" : "FAILED");
    return sent && presses.inChain == 1 && presses.inWindow == 1;
}

HWND ShowSmallWindow(WindowSystem& system) {
    WNDCLASS wc;
    wc.lpszClassName = "Watcher";
    wc.lpfnWndProc = [&system](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return system.DefWindowProc(hwnd, message, wParam, lParam);
    };
    wc.hbrBackground = HBRUSH{system.GetStockObject(WHITE_BRUSH)};
    system.RegisterClass(wc);
    const HWND window = system.CreateWindow("Watcher", "watcher", WS_POPUP, 20, 20, 64, 64, HWND{});
    system.ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

int Watch(WindowSystem& system) {
    ShowSmallWindow(system);
    INSTALLHOOK();
    DWORD last = GETLASTEVENTTIME();
    system.SetTimer(HWND{}, 1, 500);
    std::printf("watching\n");
    std::fflush(stdout);
    MSG msg;
    while (system.GetMessage(msg, HWND{}, 0, 0)) {
        if (msg.message == WM_TIMER && GETLASTEVENTTIME() != last) {
            last = GETLASTEVENTTIME();
            std::printf("input seen\n");
            std::fflush(stdout);
        }
        system.DispatchMessage(msg);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string source = argc > 1 ? argv[1] : "record";
    std::string error;
    auto backend = DesktopBackend::Open(error);
    if (!backend) {
        std::fprintf(stderr, "probe: %s\n", error.c_str());
        return 1;
    }
    if (source == "xinput2") {
        backend->PreferForeignInput(ForeignInput::Source::XInput2);
    } else if (source == "screensaver") {
        backend->PreferForeignInput(ForeignInput::Source::ScreenSaver);
    }
    WindowSystem system(*backend);
    if (argc > 2 && std::strcmp(argv[2], "watch") == 0) {
        return Watch(system);
    }
    INSTALLHOOK();
    std::printf("probe %s: %s\n", source.c_str(), backend->ForeignInputSource().c_str());

    const std::vector<Action> actions = {
        {"key press", {"key", "x"}, false},
        {"button click", {"click", "1"}, false},
        {"relative motion", {"mousemove_relative", "--", "25", "15"}, false},
        {"absolute motion", {"mousemove", "300", "200"}, true},
    };
    int failures = 0;
    for (const Action& action : actions) {
        if (action.absoluteMotion && source == "xinput2") {
            continue;
        }
        // Whatever is still on its way arrives first.
        Pump(system, 300);
        const DWORD before = GETLASTEVENTTIME();
        const DWORD sent = system.GetTickCount();
        if (!RunXdotool(action.arguments)) {
            std::printf("  %s: xdotool failed\n", action.what);
            ++failures;
            continue;
        }
        const DWORD done = system.GetTickCount();
        const DWORD seen = PumpUntilMoved(system, before, kGiveUpMs);
        const bool ok = seen != before && seen - sent <= done - sent + kWithinMs;
        std::printf("  %s: sent at %u..%u, last event time %u: %s\n", action.what, sent, done, seen,
                    ok ? "ok" : "FAILED");
        failures += ok ? 0 : 1;
    }
    failures += ClickIntoOwnWindow(system) ? 0 : 1;
    // Input still on its way when the hook goes is read while its source closes.
    if (!RunXdotool({"key", "x"})) {
        ++failures;
    }
    REMOVEHOOK();
    return failures == 0 ? 0 : 1;
}
