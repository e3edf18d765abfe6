// Another program taking instance locks, driven a line at a time from a test:
//
//   take RUNTIME_DIR PROGRAM DISPLAY   answers taken, held or unavailable
//
// It keeps what it took until it ends or is killed.

#include <iostream>
#include <string>

#include "platform/os/InstanceLock.h"

using terrix::platform::InstanceLock;

int main() {
    std::string command;
    while (std::cin >> command) {
        if (command != "take") {
            std::cout << "unknown command " << command << std::endl;
            continue;
        }
        std::string runtime;
        std::string program;
        std::string display;
        std::cin >> runtime >> program >> display;
        const InstanceLock::Result r =
            InstanceLock::TakeIn(runtime.c_str(), "/nonexistent", program, display);
        switch (r.outcome) {
            case InstanceLock::Outcome::Taken:
                std::cout << "taken" << std::endl;
                break;
            case InstanceLock::Outcome::HeldByAnother:
                std::cout << "held" << std::endl;
                break;
            case InstanceLock::Outcome::Unavailable:
                std::cout << "unavailable " << r.why << std::endl;
                break;
        }
    }
    return 0;
}
