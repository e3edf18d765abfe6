#include "shell/ScanPacing.h"

#include "platform/classlib/MessagePump.h"

namespace terrix::shell {

using namespace platform;

ScanPacing::ScanPacing(WindowSystem& system, StrataRenderer& renderer)
    : system_(system), renderer_(renderer) {
    renderer_.SetRowObserver([this](int, int rowsDone) {
        if (rowsDone == 1) {
            scanBeganMicros_ = system_.backend().NowMicros();
        }
    });
    renderer_.SetScanObserver([this](int) { HoldScan(); });
}

void ScanPacing::HoldScan() {
    const std::int64_t until = scanBeganMicros_ + kShortestScanMicros;
    Backend& backend = system_.backend();
    std::int64_t now = backend.NowMicros();
    if (now >= until) {
        return;
    }
    // A timer of no window wakes the wait when the time is up, and is dispatched to nobody;
    // without it a window's own tick ends the wait a little later. Input that arrives
    // meanwhile is dispatched at once and may stop the renderer; the wait then ends at once,
    // its timer with it, and what else is queued waits for the loop outside the drawing.
    const auto remainingMs = static_cast<UINT>((until - now + 999) / 1000);
    const UINT timer = system_.SetTimer(HWND{}, 0, remainingMs);
    while (renderer_.IsRunning() && now < until) {
        WaitAndDispatchMessage(system_);
        now = backend.NowMicros();
    }
    if (timer != 0) {
        system_.KillTimer(HWND{}, timer);
    }
}

}  // namespace terrix::shell
