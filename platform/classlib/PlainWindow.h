#pragma once

#include <string_view>

#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// A hidden popup of a class that handles nothing itself: something to draw into off screen.
// The class is registered with the first such window.
HWND CreatePlainWindow(WindowSystem& system, std::string_view className, int width, int height,
                       HBRUSH background = HBRUSH{});

}  // namespace terrix::platform
