#include "tools/terrix/IdleWatch.h"

#include <csignal>
#include <iomanip>
#include <optional>

#include "idlehook/IdleHook.h"
#include "platform/backends/x11/DesktopBackend.h"
#include "platform/bus/ScreenSaverBus.h"
#include "platform/system/WindowSystem.h"
#include "shell/BusHolds.h"

namespace terrix::tool {
namespace {

using platform::ForeignInput;

constexpr int kExitNoDisplay = 2;

// An interrupt ends the loop at the next line, so that the hook is removed on the way out.
volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnInterrupt(int) {
    gInterrupted = 1;
}

}  // namespace

int WatchIdle(const IdleArguments& arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    std::unique_ptr<platform::DesktopBackend> backend = platform::DesktopBackend::Open(error);
    if (!backend) {
        err << "terrix idle: " << error << '\n';
        return kExitNoDisplay;
    }
    if (arguments.source == "xinput2") {
        backend->PreferForeignInput(ForeignInput::Source::XInput2);
    } else if (arguments.source == "screensaver") {
        backend->PreferForeignInput(ForeignInput::Source::ScreenSaver);
    }
    platform::WindowSystem system(*backend);
    // What players ask the session bus's screen saver, followed without taking its name.
    std::string problem;
    const std::unique_ptr<platform::ScreenSaverBus> bus = platform::ScreenSaverBus::Open(
        backend->SessionBusAddress(), false, backend->watched(), {}, problem);
    INSTALLHOOK();
    out << "input source: " << backend->ForeignInputSource() << std::endl;

    gInterrupted = 0;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    system.SetTimer(platform::HWND{}, 0, 1000);
    long long shown = 0;
    // Told when it begins, changes or ends, on a line of its own before that second's idle
    // time; none is in force before the first line.
    std::optional<platform::Inhibition> inhibition;
    platform::MSG msg;
    while (!gInterrupted && system.GetMessage(msg, platform::HWND{}, 0, 0)) {
        if (msg.message != platform::WM_TIMER || gInterrupted) {
            continue;
        }
        std::optional<platform::Inhibition> now = shell::JoinInhibitions(
            backend->BlankingInhibition(),
            bus ? shell::BusInhibition(*bus) : std::optional<platform::Inhibition>{});
        if (now != inhibition) {
            if (now) {
                out << "inhibited: " << now->holder << std::endl;
            } else {
                out << "not inhibited" << std::endl;
            }
            inhibition = std::move(now);
        }
        const platform::DWORD idleMs = system.GetTickCount() - GETLASTEVENTTIME();
        out << "idle " << std::fixed << std::setprecision(1) << static_cast<double>(idleMs) / 1000.0
            << " s" << std::endl;
        if (arguments.lines > 0 && ++shown >= arguments.lines) {
            break;
        }
    }
    REMOVEHOOK();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return 0;
}

}  // namespace terrix::tool
