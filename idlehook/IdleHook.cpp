#include "idlehook/IdleHook.h"

#include <cstdio>
#include <cstdlib>

#include "idlehook/SharedSegment.h"
#include "platform/system/WindowSystem.h"

namespace terrix::idlehook {
namespace {

using platform::DWORD;
using platform::EVENTMSG;
using platform::HHOOK;
using platform::LPARAM;
using platform::LRESULT;
using platform::WindowSystem;
using platform::WPARAM;

// What the library keeps per process: a hook procedure's link means something only here.
struct Library {
    Library() {
        // The programs still work, each on its own idle time: the user should know why.
        if (!segment.shared()) {
            std::fprintf(stderr, "IDLEHOOK: the idle time is not shared with other programs: %s\n",
                         segment.refusal().c_str());
        }
    }

    // Says once that the segment, shared until now, was found cut short.
    void TellFallBack() {
        if (segment.fellBack() && !fallBackTold) {
            fallBackTold = true;
            std::fprintf(stderr,
                         "IDLEHOOK: the idle time is no longer shared with other programs: %s\n",
                         segment.refusal().c_str());
        }
    }

    SharedSegment segment;
    bool fallBackTold = false;
    HHOOK nextHook;
    WindowSystem* system = nullptr;  // the one the hook is installed in, if any
};

// Made on the first call of an export, so that a program that never calls one never
// touches the shared data.
Library& TheLibrary() {
    static Library library;
    return library;
}

LRESULT JournalProc(int code, WPARAM wParam, LPARAM lParam) {
    Library& lib = TheLibrary();
    LRESULT result = 0;
    bool forward = true;
    if (code == platform::HC_ACTION) {
        if (lParam != 0) {
            lib.segment.SetLastEventTime(reinterpret_cast<const EVENTMSG*>(lParam)->time);
            lib.TellFallBack();
        }
    } else if (code == platform::HC_SYSMODALON || code == platform::HC_SYSMODALOFF) {
        forward = false;
    }
    if (lib.system != nullptr && (code < 0 || (forward && lib.nextHook))) {
        result = lib.system->DefHookProc(code, wParam, lParam, &lib.nextHook);
    }
    return result;
}

}  // namespace
}  // namespace terrix::idlehook

using terrix::idlehook::JournalProc;
using terrix::idlehook::TheLibrary;

extern "C" {

std::uint32_t GETLASTEVENTTIME() {
    auto& lib = TheLibrary();
    const std::uint32_t time = lib.segment.LastEventTime();
    lib.TellFallBack();
    return time;
}

void INSTALLHOOK() {
    auto& lib = TheLibrary();
    terrix::platform::WindowSystem* system = terrix::platform::CurrentWindowSystem();
    if (system == nullptr) {
        std::fputs("IDLEHOOK: INSTALLHOOK needs a window system in this process\n", stderr);
        std::abort();
    }
    // A second installation into the same chain would make the hook its own next hook and
    // pass every event round for ever: it only restarts the idle time.
    if (lib.system != system) {
        lib.nextHook = system->SetWindowsHook(terrix::platform::WH_JOURNALRECORD, JournalProc);
        lib.system = system;
        lib.segment.SetInstalled(true);
    }
    lib.segment.SetLastEventTime(system->GetTickCount());
    lib.TellFallBack();
}

void REMOVEHOOK() {
    auto& lib = TheLibrary();
    if (lib.system != nullptr && lib.system == terrix::platform::CurrentWindowSystem()) {
        lib.system->UnhookWindowsHook(terrix::platform::WH_JOURNALRECORD, JournalProc);
    }
    if (lib.system != nullptr) {
        lib.system = nullptr;
        lib.segment.SetInstalled(false);
        lib.TellFallBack();
    }
}

int WEP(int exitType) {
    (void)exitType;
    return 1;
}
}
