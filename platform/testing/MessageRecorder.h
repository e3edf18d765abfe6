#pragma once

// What reached a window procedure, in order: put in front of a procedure, it records every
// message and hands it on, so that a test can ask which messages a window got and with what.

#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

namespace terrix::platform::testing {

struct Received {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class MessageRecorder {
  public:
    void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // A procedure that records each message, then hands it to `next`. The recorder must
    // outlive every window that has it, since a window reports its destruction too.
    WNDPROC Recording(WNDPROC next);

    // The messages of one kind, in order; to one window, or to any when `hwnd` is none.
    std::vector<Received> Of(UINT message, HWND hwnd = {}) const;
    // The numbers of the messages, in order, that one window got (any window when none).
    std::vector<UINT> Messages(HWND hwnd = {}) const;

    void clear() { received_.clear(); }
    bool empty() const { return received_.empty(); }
    std::size_t size() const { return received_.size(); }
    const Received& operator[](std::size_t i) const { return received_.at(i); }
    auto begin() const { return received_.begin(); }
    auto end() const { return received_.end(); }

  private:
    std::vector<Received> received_;
};

}  // namespace terrix::platform::testing
