#pragma once
// The pace of a renderer's scans on the screen: a scan starts no sooner than a fixed time
// after the one before it began to show. The blank window and a hack's window draw at this
// pace, so the two look the same.

#include <cstdint>

#include "engine/render/StrataRenderer.h"
#include "platform/system/WindowSystem.h"

namespace terrix::shell {

class ScanPacing {
  public:
    // The shortest time from the start of one scan to the start of the next: on a small
    // screen a scan is drawn in a few frames, and every inverted scan changes the whole
    // screen, which must not flash more than 3 times a second.
    static constexpr std::int64_t kShortestScanMicros = 340'000;

    // Takes the renderer's row and scan observers for as long as both live.
    ScanPacing(platform::WindowSystem& system, StrataRenderer& renderer);
    ScanPacing(const ScanPacing&) = delete;
    ScanPacing& operator=(const ScanPacing&) = delete;

  private:
    // After a scan: waits, dispatching messages, until the next scan may start.
    void HoldScan();

    platform::WindowSystem& system_;
    StrataRenderer& renderer_;
    // When the first row of the scan being drawn reached the screen.
    std::int64_t scanBeganMicros_ = 0;
};

}  // namespace terrix::shell
