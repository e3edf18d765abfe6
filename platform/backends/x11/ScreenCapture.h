#pragma once

// The screen image beneath our windows, read on an X connection of its own so that capture
// needs no SDL window. X stays inside the .cpp.

#include <memory>
#include <string>

#include "platform/base/Types.h"
#include "platform/gdi/Framebuffer.h"

namespace terrix::platform {

class DisplayLoss;

class ScreenCapture {
  public:
    // Null when the display cannot be reached. Its loss is reported to `loss`.
    static std::unique_ptr<ScreenCapture> Open(const std::string& displayName, DisplayLoss& loss);
    ~ScreenCapture();
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;

    // Copies what the screen shows in `area` into `pixels`, sized to the area; what lies
    // outside the root window stays black. False when the server refuses.
    bool Capture(const RECT& area, Framebuffer& pixels);

    // One colour channel of an X pixel under `mask`, scaled to 8 bits.
    static Pixel ChannelOf(unsigned long value, unsigned long mask);

    // The X connection; opaque outside the .cpp.
    struct Connection;

  private:
    explicit ScreenCapture(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection_;
};

}  // namespace terrix::platform
