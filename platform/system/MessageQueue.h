#pragma once

// The messages posted to a program and the input meant for its windows, in the order they
// came, and the request to quit, which waits until none of them is left.
//
// Input has a bound, as a window system's queue must when a flood of events outruns the
// program: consecutive mouse moves to one window become one, and beyond the capacity new
// input is dropped. What the program posts to itself is never dropped. The journal-record
// hooks see every event before it comes here, so a flood still counts as input.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/base/Types.h"

namespace terrix::platform {

class MessageQueue {
  public:
    // How many input messages may wait at once; a key or button released after its press was
    // queued may go beyond it by kReleaseRoom, so that a window that saw the press sees the
    // release.
    static constexpr std::size_t kInputCapacity = 256;
    static constexpr std::size_t kReleaseRoom = 16;
    static constexpr std::size_t kMostQueuedInput = kInputCapacity + kReleaseRoom;

    void Post(const MSG& msg) { Push(msg, false); }
    // Input for a window, coalesced or dropped as above; false when it was dropped.
    bool PostInput(const MSG& msg);
    // Ahead of everything queued: a character comes straight after its key, before what was
    // queued since.
    void PostFirst(const MSG& msg) {
        messages_.push_front(Queued{msg, false});
        NoteSize();
    }

    // The first message that `matches` accepts; it leaves the queue when `remove` is set.
    template <typename Matches>
    bool Take(MSG& msg, const Matches& matches, bool remove) {
        for (auto it = messages_.begin(); it != messages_.end(); ++it) {
            if (matches(it->msg)) {
                msg = it->msg;
                if (remove) {
                    inputCount_ -= it->input ? 1 : 0;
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
    std::size_t inputCount() const { return inputCount_; }

    // Figures of the flood so far: the most messages that waited at once, the most input
    // messages among them, the moves merged into the one before, the input dropped.
    struct Figures {
        std::size_t mostQueued = 0;
        std::size_t mostInput = 0;
        std::uint64_t coalescedMoves = 0;
        std::uint64_t droppedInput = 0;
    };
    const Figures& figures() const { return figures_; }
    // Counts every message queued and every move merged: a wait can tell that something came.
    std::uint64_t arrivals() const { return arrivals_; }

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
    struct Queued {
        MSG msg;
        bool input = false;
    };
    // Keys by virtual key, then the three mouse buttons.
    static constexpr std::size_t kPressables = 256 + 3;

    void Push(const MSG& msg, bool input);
    void NoteSize();
    // Merges a move into the last input message when no window can tell the difference.
    bool Coalesce(const MSG& move);

    std::deque<Queued> messages_;
    std::size_t inputCount_ = 0;
    // The keys and buttons whose press was queued and whose release was not yet.
    std::bitset<kPressables> pressed_;
    Figures figures_;
    std::uint64_t arrivals_ = 0;
    bool quitPending_ = false;
    int quitCode_ = 0;
};

}  // namespace terrix::platform
