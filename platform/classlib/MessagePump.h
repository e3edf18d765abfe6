#pragma once

#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// Empties the message queue, translating and dispatching each message. A WM_QUIT taken here
// ends the program at once with its exit code: nothing after the pump runs.
void PumpMessages(WindowSystem& system);

// Sleeps until a message arrives, then empties the queue as PumpMessages does; for loops
// that have nothing to do until a message comes.
void WaitAndPumpMessages(WindowSystem& system);

}  // namespace terrix::platform
