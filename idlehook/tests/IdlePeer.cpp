// A program of the family in miniature, on the headless backend: it reads commands from
// standard input, one a line, and answers each with one line, so that tests can run several
// at once and see what they share.
//
//   clock MS   set the clock            install / remove   INSTALLHOOK / REMOVEHOOK
//   key        a key press now          get                GETLASTEVENTTIME
//   idle       GetTickCount - GETLASTEVENTTIME

#include <iostream>
#include <string>

#include "idlehook/IdleHook.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/system/WindowSystem.h"
#include "platform/testing/QueueDrain.h"

using namespace terrix::platform;

int main() {
    HeadlessBackend backend;
    WindowSystem system(backend);
    std::string command;
    while (std::cin >> command) {
        if (command == "clock") {
            std::int64_t ms = 0;
            std::cin >> ms;
            backend.SetClockMs(ms);
            std::cout << "ok" << std::endl;
        } else if (command == "install") {
            INSTALLHOOK();
            std::cout << "ok" << std::endl;
        } else if (command == "remove") {
            REMOVEHOOK();
            std::cout << "ok" << std::endl;
        } else if (command == "key") {
            backend.KeyDown(backend.ClockMs(), 'A');
            terrix::platform::testing::DrainQueue(system);
            std::cout << "ok" << std::endl;
        } else if (command == "get") {
            std::cout << GETLASTEVENTTIME() << std::endl;
        } else if (command == "idle") {
            std::cout << static_cast<DWORD>(system.GetTickCount() - GETLASTEVENTTIME())
                      << std::endl;
        } else {
            std::cout << "unknown command " << command << std::endl;
        }
    }
    return 0;
}
