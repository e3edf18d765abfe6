#include "platform/classlib/MessagePump.h"

namespace terrix::platform {

void PumpMessages(WindowSystem& system) {
    MSG msg;
    while (system.PeekMessage(msg, HWND{}, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            system.ExitProgram(static_cast<int>(msg.wParam));
        }
        system.TranslateMessage(msg);
        system.DispatchMessage(msg);
    }
}

}  // namespace terrix::platform
