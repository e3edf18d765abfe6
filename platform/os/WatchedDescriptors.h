#pragma once

// Descriptors that parts of a program beside the display watch: a control channel, the
// session bus. A backend's wait ends when one of them is readable, and the message loop runs
// the service of each readable one at its next pump, so a service runs between messages.

#include <functional>
#include <vector>

namespace terrix::platform {

class WatchedDescriptors {
  public:
    using Service = std::function<void()>;

    // Watches `fd` for input (or a hang-up); watching it again replaces its service.
    void Watch(int fd, Service service);
    void Unwatch(int fd);
    bool empty() const { return entries_.empty(); }
    std::vector<int> Descriptors() const;

    // Runs the service of each descriptor that is readable, after waiting up to `waitMs` for
    // one to be. A service may watch and unwatch descriptors, its own among them.
    void ServiceReady(int waitMs = 0);

  private:
    struct Entry {
        int fd;
        Service service;
    };
    std::vector<Entry> entries_;
};

}  // namespace terrix::platform
