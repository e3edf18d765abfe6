/*
 * Runs a dbus-daemon as a child process and takes the bus address from the first line it prints.
 */
#include "platform/testing/PrivateSessionBus.h"

#include <cstdlib>

namespace terrix::platform::testing {

PrivateSessionBus::PrivateSessionBus()
    : daemon_("/usr/bin/dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address"}) {
    if (daemon_.started()) {
        const std::string line = daemon_.ReadLine();
        if (line.rfind("unix:", 0) == 0) {
            address_ = line;
        }
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    const char* exported = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Compared by value, so a variable that names another bus by now stays as it is, and an empty
    // address never matches.
    if (exported != nullptr && !address_.empty() && address_ == exported) {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    daemon_.Kill();
}

void PrivateSessionBus::Export() const {
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

}  // namespace terrix::platform::testing
