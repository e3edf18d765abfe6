/*
 * Keeps a list of descriptors with one service each and polls them together. ServiceReady works
 * through a separate array of poll results, so a service may change the list meanwhile.
 */
#include "platform/os/WatchedDescriptors.h"

#include <poll.h>

#include <algorithm>

namespace terrix::platform {

void WatchedDescriptors::Watch(int fd, Service service) {
    for (Entry& entry : entries_) {
        if (entry.fd == fd) {
            entry.service = std::move(service);
            return;
        }
    }
    entries_.push_back(Entry{fd, std::move(service)});
}

void WatchedDescriptors::Unwatch(int fd) {
    std::erase_if(entries_, [fd](const Entry& entry) { return entry.fd == fd; });
}

std::vector<int> WatchedDescriptors::Descriptors() const {
    std::vector<int> fds;
    fds.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        fds.push_back(entry.fd);
    }
    return fds;
}

void WatchedDescriptors::ServiceReady(int waitMs) {
    if (entries_.empty()) {
        return;
    }
    std::vector<pollfd> fds;
    fds.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        fds.push_back(pollfd{entry.fd, POLLIN, 0});
    }
    // Zero is a timeout and a negative result a failure, a signal's interruption included; no
    // service runs then.
    if (::poll(fds.data(), fds.size(), waitMs) <= 0) {
        return;
    }
    for (const pollfd& ready : fds) {
        // Tested against zero, not POLLIN: poll also reports a hang-up or an error, and the
        // service runs for those too.
        if (ready.revents == 0) {
            continue;
        }
        // Looked up again: an earlier service may have unwatched this one or replaced it.
        const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return e.fd == ready.fd; });
        if (entry != entries_.end()) {
            // A copy, because the service may unwatch or replace its own entry, which would
            // destroy the function while it runs.
            const Service service = entry->service;
            service();
        }
    }
}

}  // namespace terrix::platform
