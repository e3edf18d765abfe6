#pragma once

#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// Empties the message queue, translating and dispatching each message. A WM_QUIT taken here
// ends the program at once with its exit code: nothing after the pump runs.
void PumpMessages(WindowSystem& system);

// Sleeps until a message arrives, then empties the queue as PumpMessages does; for loops
// that have nothing to do until a message comes.
void WaitAndPumpMessages(WindowSystem& system);

// Sleeps until a message arrives and dispatches that one alone, as PumpMessages would; for
// waits that look at their own state again after every message, so that one which ends the
// wait is not followed by the rest of the queue (a dialog, say) while the wait is on the stack.
void WaitAndDispatchMessage(WindowSystem& system);

}  // namespace terrix::platform
