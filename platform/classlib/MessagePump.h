#pragma once

#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// Empties the message queue, translating and dispatching each message. A WM_QUIT taken here
// ends the program at once with its exit code: nothing after the pump runs.
void PumpMessages(WindowSystem& system);

}  // namespace terrix::platform
