#pragma once

// The messages posted to a program and the input meant for its windows, in the order they
// came, and the request to quit, which waits until none of them is left.

#include <cstddef>
#include <deque>

#include "platform/base/Types.h"

namespace terrix::platform {

class MessageQueue {
  public:
    void Post(const MSG& msg) { messages_.push_back(msg); }
    // Ahead of everything queued: a character comes straight after its key, before what was
    // queued since.
    void PostFirst(const MSG& msg) { messages_.push_front(msg); }

    // The first message that `matches` accepts; it leaves the queue when `remove` is set.
    template <typename Matches>
    bool Take(MSG& msg, const Matches& matches, bool remove) {
        for (auto it = messages_.begin(); it != messages_.end(); ++it) {
            if (matches(*it)) {
                msg = *it;
                if (remove) {
                    messages_.erase(it);
                }
                return true;
            }
        }
        return false;
    }

    // Forgets what waits for a window that is going.
    void RemoveFor(HWND hwnd);
    std::size_t size() const { return messages_.size(); }

    // Asks for WM_QUIT with an exit code; asking again replaces the code.
    void PostQuit(int exitCode);
    bool quitPending() const { return quitPending_; }
    // WM_QUIT stamped `time`, when it was asked for and `matches` accepts it. Callers look for
    // queued messages first: the quit comes after all of them.
    template <typename Matches>
    bool TakeQuit(MSG& msg, const Matches& matches, DWORD time, bool remove) {
        const MSG quit{HWND{}, WM_QUIT, static_cast<WPARAM>(quitCode_), 0, time};
        if (!quitPending_ || !matches(quit)) {
            return false;
        }
        msg = quit;
        if (remove) {
            quitPending_ = false;
        }
        return true;
    }

  private:
    std::deque<MSG> messages_;
    bool quitPending_ = false;
    int quitCode_ = 0;
};

}  // namespace terrix::platform
