#pragma once

#include "platform/system/WindowSystem.h"

namespace terrix::platform::testing {

// Translates and dispatches everything that is due now, without waiting; unlike the
// program's pump, a WM_QUIT taken here is handed back instead of ending the process.
// Returns whether a WM_QUIT was taken.
bool DrainQueue(WindowSystem& system);

}  // namespace terrix::platform::testing
