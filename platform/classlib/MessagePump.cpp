/*
 * Takes messages from the queue, with or without waiting for the first, and translates and
 * dispatches them. The pumps share one helper, so a WM_QUIT ends the program whichever of them
 * takes it.
 */
#include "platform/classlib/MessagePump.h"

namespace terrix::platform {

namespace {

void TranslateAndDispatch(WindowSystem& system, const MSG& msg) {
    if (msg.message == WM_QUIT) {
        system.ExitProgram(static_cast<int>(msg.wParam));
    }
    system.TranslateMessage(msg);
    system.DispatchMessage(msg);
}

}  // namespace

void PumpMessages(WindowSystem& system) {
    MSG msg;
    while (system.PeekMessage(msg, HWND{}, 0, 0, PM_REMOVE)) {
        TranslateAndDispatch(system, msg);
    }
}

void WaitAndPumpMessages(WindowSystem& system) {
    MSG msg;
    // The result is not needed: a WM_QUIT is recognised by its number in the helper.
    system.GetMessage(msg, HWND{}, 0, 0);
    TranslateAndDispatch(system, msg);
    PumpMessages(system);
}

void WaitAndDispatchMessage(WindowSystem& system) {
    MSG msg;
    system.GetMessage(msg, HWND{}, 0, 0);
    TranslateAndDispatch(system, msg);
}

}  // namespace terrix::platform
