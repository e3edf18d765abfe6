#include "platform/system/MessageQueue.h"

#include <algorithm>

namespace terrix::platform {

void MessageQueue::RemoveFor(HWND hwnd) {
    std::erase_if(messages_, [&](const MSG& m) { return m.hwnd == hwnd; });
}

void MessageQueue::PostQuit(int exitCode) {
    quitPending_ = true;
    quitCode_ = exitCode;
}

}  // namespace terrix::platform
