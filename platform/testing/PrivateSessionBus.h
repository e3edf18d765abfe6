#pragma once

// A session bus of a test's own: a real dbus-daemon, started for the test and ended with it,
// so that nothing a test does reaches the user's own session.

#include <string>

#include "platform/testing/ChildProcess.h"

namespace terrix::platform::testing {

class PrivateSessionBus {
  public:
    PrivateSessionBus();
    // Ends the daemon; DBUS_SESSION_BUS_ADDRESS is unset again if it named this bus.
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Its address, empty when the daemon would not start.
    const std::string& address() const { return address_; }
    // Names it in DBUS_SESSION_BUS_ADDRESS, for the programs a test starts beside it.
    void Export() const;

  private:
    ChildProcess daemon_;
    std::string address_;
};

}  // namespace terrix::platform::testing
