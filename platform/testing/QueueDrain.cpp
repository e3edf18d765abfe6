/*
 * Handles queued messages until none is due or a WM_QUIT is taken; whatever follows the WM_QUIT
 * stays in the queue.
 */
#include "platform/testing/QueueDrain.h"

namespace terrix::platform::testing {

bool DrainQueue(WindowSystem& system) {
    MSG msg;
    while (system.PeekMessage(msg, HWND{}, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            return true;
        }
        system.TranslateMessage(msg);
        system.DispatchMessage(msg);
    }
    return false;
}

}  // namespace terrix::platform::testing
